#pragma once
// The web addresses and the documents the information panels open, kept in
// one place. The addresses are neutral placeholders until the offices' real
// ones are set here. The documents are named by their bare names and so
// looked for in the current folder (the demo builder writes stand-ins).

namespace links {
inline constexpr const char* kGovernment = "https://www.example.org/gobierno-vestra";
inline constexpr const char* kRevenueOffice = "https://www.example.org/kalmeria";
inline constexpr const char* kFederalTaxAgency = "https://www.example.org/afip";
inline constexpr const char* kSocialSecurity = "https://www.example.org/anses";
inline constexpr const char* kTaxLaw7114 = "https://www.example.org/kalmeria/ley-impositiva-7114.pdf";

struct Document {
    const char* file;
    const char* title;
};
inline constexpr Document kTaxCode{"CODIGO.pdf", "Código Fiscal"};
inline constexpr Document kTaxLaw{"LEY.pdf", "Ley Fiscal"};
inline constexpr Document kDecree{"DECRETO.pdf", "Decreto Reglamentario"};
inline constexpr Document kResolution{"RG 2417 4.0.pdf", "Resolución General"};
inline constexpr Document kNomenclature{"NOMENCLADOR.pdf", "Nomenclador"};
inline constexpr Document kImportLayouts{"ANEXO.pdf", "Estructuras de Importación"};
inline constexpr Document kLegalDocuments[] = {kTaxCode, kTaxLaw, kDecree, kResolution, kNomenclature, kImportLayouts};
}  // namespace links
