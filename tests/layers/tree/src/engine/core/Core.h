/*
 * Declares the core's one function, which App.cpp builds its answer on.
 */
#pragma once
int CoreAnswer();
