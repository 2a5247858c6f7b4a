#pragma once

// Faces of a picture button, held in its Tag.
constexpr int kPlayFace = 1;
constexpr int kPauseFace = 2;
