#pragma once
// The web addresses and the contact line the information panels show, kept
// in one place. They are neutral placeholders until the offices' real
// addresses are set here.

namespace links {
inline constexpr const char* kGovernment = "https://www.example.org/gobierno-vestra";
inline constexpr const char* kRevenueOffice = "https://www.example.org/kalmeria";
inline constexpr const char* kFederalTaxAgency = "https://www.example.org/afip";
inline constexpr const char* kSocialSecurity = "https://www.example.org/anses";
inline constexpr const char* kTaxLaw7114 = "https://www.example.org/kalmeria/ley-impositiva-7114.pdf";
}  // namespace links
