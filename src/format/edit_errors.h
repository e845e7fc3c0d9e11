// Run-time errors of the editors when an item meets a descriptor of another type.
#pragma once

namespace temphist {

inline constexpr int A_EXPECTED = 6205;  // "A edit descriptor expected for CHARACTER"
inline constexpr int REAL_DESCRIPTOR_EXPECTED =
    6206;                                // "E, F, D(,) or G edit descriptor expected for REAL"
inline constexpr int I_EXPECTED = 6207;  // "I edit descriptor expected for INTEGER"
inline constexpr int L_EXPECTED = 6208;  // "L edit descriptor expected for LOGICAL"

}  // namespace temphist
