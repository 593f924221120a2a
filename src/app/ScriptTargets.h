// Lets input scripts name HUD objects ("tap @NextButton"): an object under a
// canvas is tapped at the centre of its laid-out rectangle on the screen.
#pragma once

void RegisterScriptTargets();
