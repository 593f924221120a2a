#!/usr/bin/env python3
"""Writes the fifty level scenes assets/scenes/Level1.json .. Level50.json.

Every level is built the same way, so they stay consistent: a hold grid with
its ground cells and bombs, blocks cut from the grid (so a winning placement
exists by construction), optional cells that stick out above the grid, and
the scenery placed for the grid's size. `gapfill solve` proves the result.

The curve lives in LEVELS below: one line a level. Run from anywhere:
    python3 tools/make_levels.py
`--bench DIR` writes instead the larger puzzles the solver's benchmark times
(BENCH below), built the same way.
"""
import json
import math
import os
import random
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCENES = os.path.join(ROOT, "assets", "scenes")
COLOURS = ["red", "orange", "yellow", "green", "blue", "purple", "pink", "cyan"]
THEMES = ["dog", "mario", "grandma"]  # the theme rule's order: 15 levels each
BACKGROUNDS = {"dog": "bg1", "grandma": "bg2", "mario": "bg3"}

# What the screen shows (world units): at the camera's usual size it shows 19.2
# units of height and 10.8 of width on the 9:16 design screen (the window keeps
# that shape at any size); the HUD takes the top and the bottom. A level too
# wide for that is shown from further away: every length below grows with it.
ORTHO = 9.6
VIEW_W = 10.8
BAND_TOP = 6.3  # above the camera's centre: the countdown and the top bar
BAND_BOTTOM = 7.3  # below it: the undo button
TRAY_LOW = 2.6  # lowest edge of a resting block: above any cell sticking out
TRAY_MARGIN = 0.4  # between the resting blocks and the screen's sides

# The scenery along the ground line (y 0, the top of the grid), from the
# grid's left edge px and its width W. The house and the goal building are
# 2.5 wide; the character stands with its feet on the ground line.
HOUSE_W = 2.5
BREAK_GAP = 0.3  # break point marker left of the grid
STOP_BEFORE_BREAK = 0.4  # the character's root when its sensor meets the marker
HOUSE_GAP = 0.4  # between the house's right edge and the character at rest
GOAL_GAP = 0.8  # goal marker right of the grid
TOILET_BEYOND_GOAL = 0.6
SIDE_MARGIN = 0.25  # between the scenery and the screen's sides


def framing(px, W):
    """The house's x, the goal marker's x, the camera's x and the zoom for a grid."""
    char_end_x = px - BREAK_GAP - STOP_BEFORE_BREAK
    house_x = char_end_x - HOUSE_GAP - 0.4 - HOUSE_W / 2  # 0.4: half the character
    goal_x = px + W + GOAL_GAP
    left = house_x - HOUSE_W / 2 - SIDE_MARGIN
    right = goal_x + TOILET_BEYOND_GOAL + HOUSE_W / 2 + SIDE_MARGIN
    zoom = max(1.0, (right - left) / VIEW_W)
    return house_x, goal_x, (left + right) / 2, zoom

# One level a line:
#   (columns, rows, ground cells, bombs, bomb style, piece sizes, pieces that
#    stick out above the grid, time limit per block or 0, target difficulty,
#    target guesses)
# Ground cells and bombs are counts placed by the level's seed, or lists of
# (column, row). Bomb styles: "single" (a one-cell block sets it off), "sky"
# (a bar stands on it and sticks out above), "fill" (a block that fills its
# neighbours lays a cell on it too, so that cell needs a second block). The
# rule makes the order of drops free once their places are right: the puzzle
# is where each block goes, and bombs make a place take two blocks.
#
# The targets are the two difficulties `gapfill solve` measures: bits (a
# player who drops blocks at random wins one time in 2^bits) and guesses (of a
# solver that makes every forced drop first, closer to how a person solves).
# Of the puzzles a line can make (CANDIDATES seeds), the one measured nearest
# both targets is kept (a doubling of the guesses weighs as much as a bit and
# a half). The curve: teach (1-10) one thing at a time, each new thing alone
# on its first level (ground cells 5, cells above the grid 6, a bomb 8, a
# timer 10, a bar on a bomb 13, a block laying a cell on a bomb 15), on few
# guesses; combine (11-30); master (31-50); both rising, with a rest every few
# levels (the lines marked rest) where both fall back. Two levels keep the
# puzzle they have had (KEEP): level 2, which the scripted-play test plays by
# hand, and level 50, the finale whose art is drawn for it.
LEVELS = {
    2: (4, 2, 0, 0, None, (2, 3), 0, 0, 3.5, 1),
    3: (4, 2, 0, 0, None, (2, 3), 0, 0, 4.5, 1),
    4: (4, 3, 0, 0, None, (3, 4), 0, 0, 5.5, 2),
    5: (5, 2, [(2, 1)], 0, None, (2, 3), 0, 0, 4.5, 1),  # ground cells; rest
    6: (4, 3, 0, 0, None, (3, 4), 1, 0, 6.5, 1),  # cells above the grid
    7: (5, 3, 0, 0, None, (3, 4), 0, 0, 8.0, 3),
    8: (4, 2, 0, [(1, 0)], "single", (2, 3), 0, 0, 7.0, 1),  # a bomb; rest
    9: (5, 3, [(0, 2), (4, 2)], 0, None, (3, 4), 1, 0, 9.0, 4),
    10: (4, 3, 0, 0, None, (2, 4), 0, 4.5, 7.5, 2),  # a timer; rest
    11: (5, 3, 0, [(3, 1)], "single", (3, 4), 1, 0, 10.0, 5),
    12: (5, 4, [(2, 3)], 0, None, (3, 5), 0, 0, 11.0, 6),
    13: (5, 3, 0, [(2, 0)], "sky", (3, 4), 0, 0, 10.0, 3),  # a bar on a bomb; rest
    14: (6, 3, 2, 0, None, (3, 5), 1, 0, 12.0, 8),
    15: (5, 4, 0, 1, "fill", (3, 4), 0, 0, 11.5, 5),  # a block lays a cell on a bomb
    16: (6, 3, 1, 1, "single", (3, 5), 1, 0, 13.0, 10),
    17: (6, 4, 1, 1, "sky", (3, 5), 0, 0, 14.0, 14),
    18: (5, 5, 2, 0, None, (4, 5), 1, 0, 13.0, 6),  # rest
    19: (6, 4, 0, 1, "fill", (3, 5), 1, 0, 15.0, 16),
    20: (6, 4, 1, 0, None, (3, 5), 1, 4.5, 14.0, 8),  # timer; rest
    21: (6, 4, 2, 1, "sky", (3, 5), 1, 0, 16.0, 18),
    22: (6, 4, 0, 2, "single", (4, 5), 0, 0, 17.0, 22),
    23: (6, 4, 2, 1, "fill", (3, 4), 1, 0, 17.5, 26),
    24: (6, 5, 3, 0, None, (4, 5), 2, 0, 16.5, 12),  # rest
    25: (7, 4, 1, 2, "sky", (3, 5), 1, 0, 18.0, 28),
    26: (6, 5, 2, 2, "single", (4, 5), 1, 0, 19.0, 32),
    27: (7, 4, 2, 2, "fill", (4, 5), 1, 0, 19.5, 36),
    28: (6, 5, 1, 2, "fill", (4, 6), 0, 0, 18.5, 16),  # rest
    29: (7, 4, 2, 2, "single", (4, 5), 2, 0, 20.5, 40),
    30: (6, 5, 2, 1, "fill", (3, 5), 1, 4.5, 19.0, 20),  # timer; rest
    31: (7, 5, 3, 2, "sky", (4, 5), 2, 0, 21.0, 40),
    32: (8, 4, 2, 2, "fill", (4, 5), 1, 0, 22.0, 48),
    33: (7, 5, 4, 3, "single", (4, 5), 1, 0, 22.5, 56),
    34: (6, 6, 3, 2, "fill", (4, 6), 1, 0, 21.5, 28),  # rest
    35: (8, 4, 3, 2, "sky", (4, 6), 2, 0, 23.5, 64),
    36: (7, 5, 2, 3, "fill", (4, 6), 2, 0, 24.0, 72),
    37: (8, 5, 4, 2, "single", (4, 6), 1, 0, 25.0, 80),
    38: (7, 6, 5, 2, "sky", (4, 6), 2, 0, 24.0, 40),  # rest
    39: (8, 5, 3, 3, "fill", (4, 6), 2, 0, 26.0, 90),
    40: (7, 5, 3, 2, "single", (4, 5), 1, 4.5, 24.5, 45),  # timer; rest
    41: (8, 5, 5, 3, "fill", (4, 6), 2, 0, 26.5, 100),
    42: (7, 6, 4, 4, "single", (4, 6), 1, 0, 27.0, 110),
    43: (8, 5, 2, 3, "sky", (5, 6), 2, 0, 27.5, 120),
    44: (8, 4, 2, 4, "fill", (4, 5), 2, 0, 26.5, 60),  # rest
    45: (8, 5, 4, 4, "single", (4, 6), 2, 0, 28.0, 130),
    46: (7, 6, 3, 3, "sky", (4, 6), 3, 0, 28.5, 140),
    47: (8, 5, 3, 5, "fill", (4, 6), 2, 0, 29.0, 150),
    48: (8, 6, 6, 3, "single", (5, 6), 2, 0, 28.0, 80),  # rest
    49: (8, 5, 2, 4, "sky", (4, 6), 3, 0, 30.0, 160),
    50: (8, 5, 4, 4, "fill", (4, 6), 2, 4.2, 30.0, 84),
}

# The first level with each new thing tells the player, once, what it does:
# (store key, words, picture).
HINTS = {
    5: ("ground", "Ground cells take no block. Fill the gap around them!", "ground"),
    6: ("sky", "A block may stick out of the gap, over the sky.", "red"),
    8: ("bomb", "A bomb eats the first cell dropped on it: that cell needs a second block.", "bomb"),
    10: ("timer", "Beat the clock! Fill the gap before the time runs out.", "ui_button_round"),
    13: ("bomb_bar", "Stand a bar on the bomb: it loses its lowest cell, the rest fills the gap.", "bomb"),
    15: ("bomb_fill", "Lay one cell of a block on the bomb, then fill that cell again.", "bomb"),
}

MAX_BLOCKS = 12
MAX_PIECE_W, MAX_PIECE_H = 3, 3
SLOW_NODES = 1000000  # a puzzle the solver takes more nodes than this to measure
CANDIDATES = 24  # puzzles made per line; the one nearest the targets is kept
KEEP = {2: 4, 50: 4}  # lines whose puzzle is fixed: the candidate kept
GUESS_WEIGHT = 1.5  # bits a doubling of the guesses weighs
SOLVER = os.environ.get("GAPFILL", os.path.join(ROOT, "build", "release", "gapfill"))


# ---- the puzzle: grid, blocks and a winning placement ----------------------


class Puzzle:
    def __init__(self, cols, rows):
        self.cols, self.rows = cols, rows
        self.ground = set()
        self.bombs = set()
        # Blocks in the order of a winning placement: lists of (column, row)
        # cells; rows below 0 stick out above the grid.
        self.pieces = []

    def holds(self):
        return [(c, r) for r in range(self.rows) for c in range(self.cols) if (c, r) not in self.ground]


def neighbours(cell):
    c, r = cell
    return [(c + 1, r), (c - 1, r), (c, r + 1), (c, r - 1)]


def fits(cells):
    cs = [c for c, _ in cells]
    rs = [r for _, r in cells]
    w, h = max(cs) - min(cs) + 1, max(rs) - min(rs) + 1
    return w <= MAX_PIECE_W and h <= MAX_PIECE_H


def connected(cells):
    cells = set(cells)
    seen, todo = set(), [next(iter(cells))]
    while todo:
        c = todo.pop()
        if c in seen:
            continue
        seen.add(c)
        todo += [n for n in neighbours(c) if n in cells]
    return seen == cells


def partition(free, sizes, rng):
    """Cuts the cells `free` into connected pieces of sizes[0]..sizes[1] cells."""
    lo, hi = sizes
    for _ in range(2000):
        left = set(free)
        pieces = []
        ok = True
        while left and ok:
            # Grow from the left-most, top-most cell so no cell is cut off.
            start = min(left)
            piece = [start]
            target = rng.randint(lo, hi)
            while len(piece) < target:
                options = [n for p in piece for n in neighbours(p) if n in left and n not in piece]
                options = [n for n in options if fits(piece + [n])]
                if not options:
                    break
                piece.append(rng.choice(options))
            if len(piece) < lo and len(left) > len(piece):
                ok = False
            for p in piece:
                left.discard(p)
            pieces.append(piece)
        if ok and all(connected(p) for p in pieces):
            return pieces
    raise RuntimeError("cannot cut %d cells into pieces of %d..%d" % (len(free), lo, hi))


def pick_cells(candidates, count, rng, avoid=()):
    pool = [c for c in candidates if c not in avoid]
    rng.shuffle(pool)
    return pool[:count]


def grid_stays_whole(puzzle):
    """Ground cells inside the grid must not cut a hold cell off from the rest."""
    holds = puzzle.holds()
    return bool(holds) and connected(holds)


def build(n, spec, candidate=0, max_blocks=MAX_BLOCKS):
    cols, rows, ground, bombs, style, sizes, sticky, per_block = spec[:8]
    rng = random.Random(1000 + n + 7919 * candidate)
    for _ in range(500):
        p = Puzzle(cols, rows)
        inner = [(c, r) for r in range(rows) for c in range(cols)]
        p.ground = set(ground) if isinstance(ground, list) else set(pick_cells(inner, ground, rng))
        if not grid_stays_whole(p):
            continue
        holds = p.holds()
        if isinstance(bombs, list):
            p.bombs = set(bombs)
        else:
            top = [h for h in holds if h[1] == 0] if style == "sky" else holds
            p.bombs = set(pick_cells(top, bombs, rng))
        try:
            first, filled = sacrifices(p, style, rng)
            rest = partition([h for h in holds if h not in filled], sizes, rng)
        except RuntimeError:
            continue
        stick_out(rest, sticky, rng)
        p.pieces = first + rest
        if len(p.pieces) <= max_blocks:
            return p
    raise RuntimeError("level %d: no puzzle fits its line" % n)


def sacrifices(p, style, rng):
    """The blocks that set the bombs off, placed first, and the cells they fill."""
    pieces, filled = [], set()
    for bomb in sorted(p.bombs):
        if style == "single":
            pieces.append([bomb])
        elif style == "sky":
            c, r = bomb
            pieces.append([(c, r - k) for k in range(rng.randint(2, 3))])
        else:  # "fill": the bomb and one or two free neighbours
            piece = [bomb]
            for _ in range(rng.randint(1, 2)):
                options = [x for q in piece for x in neighbours(q)
                           if x in p.holds() and x not in p.bombs and x not in filled and x not in piece]
                options = [x for x in options if fits(piece + [x])]
                if options:
                    piece.append(rng.choice(options))
            if len(piece) == 1:
                raise RuntimeError("bomb without free neighbours")
            filled.update(x for x in piece if x != bomb)
            pieces.append(piece)
    return pieces, filled


def stick_out(pieces, count, rng):
    """Grows `count` pieces of the top row upwards, over the sky."""
    tops = [pc for pc in pieces if any(r == 0 for _, r in pc)]
    rng.shuffle(tops)
    for pc in tops[:count]:
        c = rng.choice([c for c, r in pc if r == 0])
        for k in range(1, 3):
            if not fits(pc + [(c, -k)]):
                break
            pc.append((c, -k))
            if rng.random() < 0.5:
                break


# ---- the scene -----------------------------------------------------------


def obj(name, components=(), position=None, children=(), **extra):
    o = {"name": name}
    o.update(extra)
    if position is not None:
        o["position"] = [round(v, 3) for v in position]
    o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def sprite(name, size=None, order=None, position=None, object_name=None):
    c = {"type": "SpriteRenderer", "sprite": name}
    if size:
        c["size"] = [round(v, 3) for v in size]
    if order is not None:
        c["sortingOrder"] = order
    return obj(object_name or name, [c], position=position)


def box(size, offset=(0, 0), trigger=False):
    c = {"type": "BoxCollider2D", "size": [round(v, 3) for v in size]}
    if offset != (0, 0):
        c["offset"] = [round(v, 3) for v in offset]
    if trigger:
        c["isTrigger"] = True
    return c


def pattern_of(cells, colour):
    c0 = min(c for c, _ in cells)
    r0 = min(r for _, r in cells)
    w = max(c for c, _ in cells) - c0 + 1
    h = max(r for _, r in cells) - r0 + 1
    grid = [["" for _ in range(w)] for _ in range(h)]
    for c, r in cells:
        grid[r - r0][c - c0] = colour
    # Trailing holes of a row are left out; inner holes keep their tab.
    lines = ["\t".join(row).rstrip("\t") for row in grid]
    return "\n".join(lines), (c0, r0), (w, h)


def hold_pattern(p):
    rows = []
    for r in range(p.rows):
        cells = []
        for c in range(p.cols):
            cells.append("x" if (c, r) in p.ground else "b" if (c, r) in p.bombs else "")
        rows.append("\t".join(cells))
    return "\n".join(rows)


def tray(pieces, scale, top, width):
    """Rest positions (top-left cell centres) for the blocks, row by row from `top`."""
    gap = 0.5
    spots, x, y, row_h = [], -width / 2, top, 0
    for w, h in pieces:
        pw, ph = w * scale, h * scale
        if x + pw > width / 2 + 1e-6:
            x, y, row_h = -width / 2, y - row_h - gap, 0
        spots.append([x, y, pw, ph])
        x += pw + gap
        row_h = max(row_h, ph)
    # Centre each shelf.
    for shelf in sorted({s[1] for s in spots}):
        row = [s for s in spots if s[1] == shelf]
        shift = (width / 2 - (row[-1][0] + row[-1][2])) / 2
        for s in row:
            s[0] += shift
    bottom = min(s[1] - s[3] for s in spots)
    return [(s[0] + scale / 2, s[1] - scale / 2) for s in spots], bottom


def scene(n, p, per_block):
    theme = THEMES[((n - 1) // 15) % 3]
    rng = random.Random(n)
    W, H = p.cols, p.rows
    px = -W / 2.0  # the hold grid's root: its top-left corner, on the ground line
    char_y = 0.0  # feet on the ground line
    bp_x = px - BREAK_GAP
    char_end_x = bp_x - STOP_BEFORE_BREAK  # where the sensor meets the break point
    house_x, goal_x, cx, zoom = framing(px, W)
    band_top, band_bottom = BAND_TOP * zoom, BAND_BOTTOM * zoom
    tray_w = VIEW_W * zoom - 2 * TRAY_MARGIN

    # Blocks rest in the sky above the grid, in an order that gives nothing away.
    order = list(range(len(p.pieces)))
    rng.shuffle(order)
    shapes = [pattern_of(p.pieces[i], COLOURS[k % len(COLOURS)]) for k, i in enumerate(order)]
    room = (band_top + band_bottom) - (H + 1.2) - TRAY_LOW  # tray height with the grid in view
    for scale in (0.8, 0.75, 0.7, 0.65, 0.6, 0.55, 0.5):
        spots, bottom = tray([s[2] for s in shapes], scale, TRAY_LOW + room, tray_w)
        used = TRAY_LOW + room - bottom
        if used <= room - 0.2:
            break
    top_edge = TRAY_LOW + room
    # Shift the tray down to sit just above the sticking-out cells.
    drop = bottom - TRAY_LOW
    spots = [(x + cx, y - drop) for x, y in spots]
    top_edge -= drop
    cy = min((top_edge + (-H - 1.2)) / 2, band_bottom - H - 0.3 - 0.0)
    cy = max(cy, top_edge - band_top)

    objects = []
    cam_offset = [round(cx - char_end_x, 3), round(cy - char_y, 3), 0]
    objects.append(obj("Main Camera", [{"type": "Camera", "orthographicSize": round(ORTHO * zoom, 3)}],
                       tag="MainCamera", position=(cx, cy, -10), children=[
                           obj("Background", [{"type": "SpriteRenderer", "sprite": BACKGROUNDS[theme],
                                               "size": [round(12.4 * zoom, 3), round(21.6 * zoom, 3)],
                                               "sortingOrder": -10},
                                              {"type": "BackgroundRandom", "spt": ["bg1", "bg2", "bg3"]}],
                               position=(0, 0, 15))]))
    # The 2.5 high buildings stand on the ground line.
    looks = lambda what, where: [obj(what + t.capitalize(), [{"type": "SpriteRenderer", "sprite": "%s_%s" % (where, t),
                                                               "sortingOrder": -1}], position=(0, HOUSE_W / 2, 0))
                                 for t in ("dog", "grandma", "mario")]
    objects.append(obj("House", [{"type": "VisualState", "looks": ["HouseDog", "HouseGrandma", "HouseMario"]}],
                       position=(house_x, char_y, 0), children=looks("House", "house")))
    objects.append(obj("Toilet", [{"type": "VisualState", "looks": ["ToiletDog", "ToiletGrandma", "ToiletMario"]}],
                       position=(goal_x + TOILET_BEYOND_GOAL, char_y, 0), children=looks("Toilet", "toilet")))
    # The markers stand above the ground line, where the character's sensor
    # passes, and cover no ground a block could be dropped on.
    marker = box((0.2, 2), (0, 1.05), trigger=True)
    objects.append(obj("BreakPoint", [marker], tag="BreakPoint", position=(bp_x, char_y, 0)))
    objects.append(obj("Goal", [marker], tag="Goal", position=(goal_x, char_y, 0)))
    # Body and sensor from the feet up; the sensor starts 0.1 above the ground
    # line, so it meets blocks that stick out of the grid, not those in it.
    objects.append(obj("Character", [{"type": "Rigidbody2D", "bodyType": 1}, box((0.5, 0.9), (0, 0.45))],
                       position=(house_x, char_y, 0), children=[
                           obj("Sensor", [box((0.6, 1.4), (0, 0.8), trigger=True), {"type": "CharacterTrigger"}]),
                           obj("Look", [{"type": "VisualState", "looks": ["Dog", "Grandma", "Mario"]}]),
                           obj("Dog", [{"type": "SkeletonAnimation", "skeletonName": "dog"}]),
                           obj("Grandma", [{"type": "SkeletonAnimation", "skeletonName": "grandma"}]),
                           obj("Mario", [{"type": "SkeletonAnimation", "skeletonName": "mario"}])]))
    # The bee only buzzes about the dog; the other themes keep its state machine unseen.
    bee = [{"type": "Animator", "states": ["BeeIdle", "BeeAttack"], "defaultState": "BeeIdle"}]
    if theme == "dog":
        bee.append({"type": "SkeletonAnimation", "skeletonName": "bee", "animationName": "BeeIdle", "loop": True})
    objects.append(obj("Bee", bee, position=(house_x + 1.5, char_y + 2.5, 0)))
    objects.append(obj("WinEffect", [{"type": "ParticleSystem"}], position=(cx, cy + 3, 0)))
    objects.append(obj("Themes", [{"type": "ThemeManager", "beginState": "House", "targetState": "Toilet",
                                   "characterState": "Look", "characterTrigger": "Sensor", "charRoot": "Character",
                                   "winEff": "WinEffect", "beeAnim": "Bee", "dogAnim": "Dog", "marioAnim": "Mario",
                                   "grandmaAnim": "Grandma"}]))
    objects.append(obj("CellTemplate", [{"type": "SpriteRenderer", "sortingOrder": 2}, box((1, 1), trigger=True)],
                       tag="Block", active=False))
    objects.append(obj("HoldTemplate", [{"type": "SpriteRenderer", "sprite": "hold", "sortingOrder": 1},
                                        box((1, 1), trigger=True), {"type": "HoldTile", "boom": "Bomb"}],
                       tag="Hold", active=False, children=[
                           obj("Bomb", [{"type": "SpriteRenderer", "sprite": "bomb", "sortingOrder": 2}],
                               active=False)]))
    objects.append(obj("GroundTemplate", [{"type": "SpriteRenderer", "sprite": "ground", "sortingOrder": 1},
                                          box((1, 1))], tag="Ground", active=False))
    depth = H + 1.2  # the side ground reaches down to the bottom of the piece below the grid
    side = 8.0
    # The side ground's pictures reach a quarter unit behind the grid's outer
    # columns, whose cells are drawn over them: no rounding of the two edges
    # at a window's scale can leave a strip of the scene beside the gap.
    reach = 0.25
    objects.append(obj("Hold", [{"type": "HoldManager", "holdSize": [W, H], "margin": [1, -1], "padding": [0.5, -0.5],
                                 "holdTemplate": "HoldTemplate", "groundTemplate": "GroundTemplate",
                                 "groundLeft": "GroundLeft", "groundright": "GroundRight", "groundMid": "GroundMid",
                                 "holdPattern": hold_pattern(p)}],
                       position=(px, 0, 0), children=[
                           obj("GroundLeft", [box((side, depth), (-side / 2, -depth / 2))], tag="Ground", children=[
                               sprite("ground_left", (side + reach, depth), 0, (-(side - reach) / 2, -depth / 2, 0))]),
                           obj("GroundRight", [box((side, depth), (side / 2, -depth / 2))], tag="Ground", children=[
                               sprite("ground_right", (side + reach, depth), 0, ((side - reach) / 2, -depth / 2, 0))]),
                           # The piece below sits 0.15 under the grid; its picture reaches up behind the
                           # last row, so no strip of the scene behind shows between the two.
                           obj("GroundMid", [box((W, 1), (W / 2, -0.5))], tag="Ground", children=[
                               sprite("ground_mid", (W, 1.3), 0, (W / 2, -0.375, 0))])]))
    names = []
    for k, i in enumerate(order):
        text, _, _ = shapes[k]
        name = "Block%d" % (k + 1)
        names.append(name)
        x, y = spots[k]
        objects.append(obj(name, [{"type": "Block", "pattern": text, "view": COLOURS, "margin": [1, -1],
                                   "cellTemplate": "CellTemplate", "startScale": [scale, scale, 1]}],
                           position=(x, y, 0)))
    gm = {"type": "GameManager", "themeManager": "Themes", "timeLimit": -1, "camOffset": cam_offset,
          "cam": "Main Camera", "breakPoint": "BreakPoint", "blocks": names, "hold": "Hold"}
    if per_block:
        gm["timeLimit"] = math.ceil(per_block * len(names))
    objects.append(obj("GameManager", [gm]))
    if n == 1:
        objects += tutorial(p, order, names, px)
    if n in HINTS:
        key, text, icon = HINTS[n]
        objects.append(obj("MechanicHint", [{"type": "MechanicHint", "manager": "GameManager", "key": key,
                                             "text": text, "icon": icon}]))
    return {"objects": objects}


def tutorial(p, order, names, px):
    """Level 1 demonstrates each block gliding to its place, in placement order."""
    targets, blocks = [], []
    for i, piece in enumerate(p.pieces):
        _, (c0, r0), _ = pattern_of(piece, "red")
        # Where the block's root lands: its top-left pattern cell over the grid.
        targets.append(obj("Target%d" % (i + 1), [], position=(px + 0.5 + c0, -0.5 - r0, 0)))
        blocks.append(names[order.index(i)])
    hand = obj("TutorialHand", [{"type": "SpriteRenderer", "sprite": "hand", "sortingOrder": 30}], active=False)
    control = obj("Tutorial", [{"type": "TutorialControl", "manager": "GameManager", "hand": "TutorialHand",
                                "blocks": blocks, "endHand": ["Target%d" % (i + 1) for i in range(len(blocks))]}])
    return [hand] + targets + [control]


def level1():
    # Two L-shaped blocks that fit together: the player sees the idea at once.
    p = Puzzle(3, 2)
    p.pieces = [[(0, 0), (0, 1), (1, 1)], [(1, 0), (2, 0), (2, 1)]]
    return p


def write(path, data):
    lines = ['{"objects": [']
    body = [json.dumps(o, ensure_ascii=False) for o in data["objects"]]
    lines.append(",\n".join("  " + b for b in body))
    lines.append("]}")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def measure(scenes):
    """The difficulty of each scene (name -> text), by `gapfill solve`."""
    import re
    import subprocess
    import tempfile
    with tempfile.TemporaryDirectory() as tmp:
        paths = []
        for name, data in scenes.items():
            paths.append(os.path.join(tmp, name + ".json"))
            write(paths[-1], data)
        run = subprocess.run([SOLVER, "solve", "--seconds", "5"] + paths, capture_output=True, text=True)
    found = {}
    for line in run.stdout.splitlines():
        m = re.match(r"(\S+): winnable, difficulty ([\d.]+) .*, guesses ([\d.]+) .* (\d+) nodes searched", line)
        if m:
            found[m.group(1)] = (float(m.group(2)), float(m.group(3)), int(m.group(4)))
    return found


def near_copy_key(p):
    return (p.cols, p.rows, len(p.ground), len(p.bombs), len(p.pieces),
            tuple(sorted(len(pc) for pc in p.pieces)))


# Puzzles past the fifty levels' size for the solver's benchmark: a line as in
# LEVELS (its target unused) and the candidate kept, so that each has the
# number of blocks its name says.
BENCH = {
    "Solve14": ((8, 8, 3, 2, "single", (4, 6), 1, 0, 0), 5),  # 14 blocks on 8 by 8
    "Solve20": ((10, 8, 0, 0, None, (3, 5), 1, 0, 0), 3),  # 20 blocks on 10 by 8
    "Solve20Bombs": ((10, 8, 3, 2, "fill", (3, 5), 2, 0, 0), 13),  # 20 blocks, ground and bombs
}


def write_bench(folder):
    os.makedirs(folder, exist_ok=True)
    for name, (spec, candidate) in BENCH.items():
        p = build(60, spec, candidate, max_blocks=32)
        write(os.path.join(folder, name + ".json"), scene(60, p, 0))
        print("%s: %d blocks on %d by %d" % (name, len(p.pieces), p.cols, p.rows))


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--bench":
        return write_bench(sys.argv[2])
    if not os.path.exists(SOLVER):
        raise SystemExit("build gapfill first (make build): the levels are chosen by its measure")
    seen = {}
    for n in range(1, 51):
        if n == 1:
            p, per_block = level1(), 0
            data = scene(n, p, per_block)
        else:
            spec = LEVELS[n]
            per_block, target, guesses = spec[7], spec[8], spec[9]
            made = {}
            for k in [KEEP[n]] if n in KEEP else range(CANDIDATES):
                try:
                    p = build(n, spec, k)
                except RuntimeError:
                    continue
                if near_copy_key(p) in seen and n not in KEEP:
                    continue
                made["C%d" % k] = (p, scene(n, p, per_block))
            if not made:
                raise SystemExit("level %d: no puzzle fits its line" % n)
            found = measure({k: v[1] for k, v in made.items()})
            if not found:
                raise SystemExit("level %d: the solver measured none of its puzzles" % n)

            # Nearest both targets; a puzzle that keeps the solver busy for
            # long counts as a bit further off, so that the levels stay quick
            # to prove.
            def distance(k):
                b, g, nodes = found[k]
                return (abs(b - target) + GUESS_WEIGHT * abs(math.log2(1 + g) - math.log2(1 + guesses)) +
                        (nodes > SLOW_NODES))
            best = min(found, key=distance)
            p, data = made[best]
            print("Level%d: %.1f bits, %.1f guesses (targets %.1f, %g; %s of %d puzzles, %d nodes)" %
                  (n, found[best][0], found[best][1], target, guesses, best, len(found), found[best][2]))
        seen[near_copy_key(p)] = n
        write(os.path.join(SCENES, "Level%d.json" % n), data)
    with open(os.path.join(SCENES, "build.json"), "w") as f:
        f.write(json.dumps(["Initial"] + ["Level%d" % n for n in range(1, 51)]) + "\n")


if __name__ == "__main__":
    main()
