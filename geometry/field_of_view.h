// The full angles, in radians, that the width and the height of a view cover.
#pragma once

struct FieldOfView {
    float horizontal = 0.0f;
    float vertical = 0.0f;

    // (0, 0) stands for a field of view that has not been chosen yet.
    bool isSet() const { return horizontal != 0.0f || vertical != 0.0f; }

    friend bool operator==(const FieldOfView&, const FieldOfView&) = default;
};
