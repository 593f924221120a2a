// How hard a level is for a person, measured as the guesses of a solver that
// thinks as one does: it first makes every drop that is forced, and guesses
// only when nothing is. Its rules:
//  - A drop is an option when the game would take it and it leaves the gap
//    fillable by count: the blocks left must cover exactly the cells still
//    needed, so only as many of their cells may go over the sky (or over
//    cells a win does not need) as they have to spare.
//  - Forced: a needed cell that one option alone can fill (a bomb cell to be
//    set off takes two: with two options left, both are forced), and a block
//    with one option left. Blocks of the same shape are one block to it: a
//    cell that either of two like blocks can fill the same way has one option.
//  - Lost: a needed cell no option can fill (a bomb cell with options of
//    fewer than two blocks), or a block with no option left.
//  - A guess: when nothing is forced and nothing lost, it takes the needed
//    cell (or block) with the fewest options and tries them, in a random
//    order, until one leads to a win. A guess that loses is followed to the
//    end (every guess made in it counts) before the next is tried; the last
//    option left is no guess, it is all that remains.
// The figure is the number of guesses it makes until it wins, on average over
// every order it might try the options in (worked out exactly, not sampled):
// 0 for a level that forced drops alone solve, 0.5 for one even choice
// between a right and a wrong drop that fails at once.
#pragma once
#include <vector>

#include "game/CoverSearch.h"

struct GuessResult {
  bool measured = false;  // false: the clock ran out first
  double guesses = 0;
  int forced = 0;  // drops forced before the first guess
};

// `moves[b]`: every drop of block b; `required`: the cells a win must fill;
// `start`: the grid before the first drop. The level must be winnable.
GuessResult MeasureGuesses(const std::vector<std::vector<Placement>>& moves, const TileSet& required,
                           const Grid& start, SearchClock& clock);
