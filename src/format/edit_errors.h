// Run-time errors of the editors when an item meets a descriptor of another type.
#pragma once

#include "units/error_number.h"

namespace temphist {

inline constexpr ErrorNumber A_EXPECTED = ErrorNumber::ADescriptorExpected;
inline constexpr ErrorNumber REAL_DESCRIPTOR_EXPECTED = ErrorNumber::RealDescriptorExpected;
inline constexpr ErrorNumber I_EXPECTED = ErrorNumber::IDescriptorExpected;
inline constexpr ErrorNumber L_EXPECTED = ErrorNumber::LDescriptorExpected;

}  // namespace temphist
