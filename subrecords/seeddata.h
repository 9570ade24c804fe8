#pragma once
// The values the start-up seeding writes, kept here and nowhere else: the
// 2016 and 2017 special-minimum scales, the new categories and activities
// of the 2017 update, the signer roles, the credit regimes and the pre-2016
// amounts with the categories 17 to 29.

#include <QString>
#include <cstdint>
#include <vector>

namespace subrecords::seed {

// Amounts are decimal texts (read as zq::Currency); texts exactly as stored.
struct Rewrite2017 {
    std::vector<int32_t> activities;
    std::vector<const char*> categories;
    bool remove = false;  // the categories are deleted
    const char* minImp16 = "0";
    const char* minImp2016 = "0";
    const char* minImp17 = "0";
    const char* minImp2017 = "0";
    const char* conce = "";
    const char* conce5 = "";
};
const std::vector<Rewrite2017>& rewrites2017();

struct NewCategory {
    int16_t minNro;
    int32_t activity;
    const char* category;
    const char* minImp16;
    const char* minImp2016;
    const char* minImp17;
    const char* minImp2017;
    const char* conce;
    const char* conce5;
    const char* minImp = "0";
    const char* minImp2013 = "0";
};
const std::vector<NewCategory>& newCategories2017();

struct ActivityChange {
    int32_t code;
    const char* alic12;
    const char* obs;  // nullptr: ActObs kept
};
const std::vector<ActivityChange>& activityChanges2017();

struct NewActivity {
    int32_t code;
    const char* description;
    const char* obs;
    const char* rubLet;
    int16_t sRubCod;
};
const std::vector<NewActivity>& newActivities2017();
// What the three new activities share.
inline constexpr const char* kNewActivityRate = "6";
inline constexpr const char* kNewActivityMark = " ";

struct Role {
    int16_t code;
    const char* description;
};
const std::vector<Role>& roles();
// The role 1 text of the tables that still need the rebuild.
inline constexpr const char* kOldRole1 = "Administrador Judicial";
// The activity whose presence tells that the nomenclature is current.
inline constexpr int32_t kCurrentNomenclatureCode = 750000;

struct Regime {
    int16_t number;
    const char* description;
    int16_t from;
    int16_t to;
    int16_t percent;
};
const std::vector<Regime>& regimes();

// Pre-2016 amounts: nullptr keeps the row's value; no categories: any category.
struct Amounts2013 {
    int32_t activity;
    std::vector<const char*> categories;
    std::vector<const char*> minImp2013;  // one per category, or one for any
    std::vector<const char*> minImp;      // likewise; empty: kept
};
const std::vector<Amounts2013>& amounts2013();

struct FixedCategory {
    int16_t minNro;
    int32_t activity;
    const char* category;
    const char* minImp;
    const char* minImp2013;
};
const std::vector<FixedCategory>& fixedCategories();

}  // namespace subrecords::seed
