/*
 * Builds growth model objects from a few integer codes. Two constant tables hold the keywords,
 * labels, parameter names and TeX formulas, and a type id or ratio type serves directly as the
 * position in them. MakeGrowthModel first has MakeClass pick the concrete class from equation
 * type, ratio form and temperature dependence, then fills the object from the tables and attaches
 * the base and ratio models. RegisterGrowthModels hands Factory, a thin wrapper round
 * MakeGrowthModel, to CrackGrowthRate as its model factory and also registers the material file
 * and XML record readers.
 */
#include "fracture/rates/growth_model_catalog.hpp"

#include "fracture/rates/growth_model_lines.hpp"
#include "fracture/rates/material_file.hpp"
#include "fracture/rates/user_api.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/growth/crack_growth_rate.hpp"

namespace {

using KTools::String;

// One row per equation type. The label goes through KTools::Translate before it reaches the model,
// while the keyword is handed out untranslated as the rate type name.
struct Equation {
    const char* keyword;
    const char* label;
    const char* names;     ///< blank-separated parameter names
    const char* formula;   ///< with ratio type NONE
    const char* effective; ///< with a stress-ratio correction (types 0-4), else null
};

// The row position is the type id, so order matters: id 0 is PARIS, 9 is TABLE, 10 is WTKR, 13 and
// 14 are the user models. Inserting or moving a row shifts the ids after it, and the literal ids
// and the upper bound 14 used further down must then change too.
const Equation kEquations[] = {
    {"PARIS", "Paris growth model", "C n DKth Kc", "$$da/dN = C \\Delta K^n$$",
     "$$da/dN = C \\left( \\Delta K_{\\rm eff} \\right)^n$$"},
    {"BILINEAR_PARIS", "Bilinear Paris growth model", "C1 n1 C2 n2 DKth Kc",
     "$$\\frac{da}{dN}=\\left\\{ \\matrix{C_1 \\DK^{n_1}&{\\rm for} \\  \\DK \\le \\DK_{tr}\\cr C_2 \\DK^{n_2}&{\\rm for} \\  \\DK > \\DK_{tr}\\cr} \\right .$$",
     "$$\\frac{da}{dN}=\\left\\{ \\matrix{C_1 \\DK_{\\rm eff}^{n_1}&{\\rm for} \\  \\DK_{\\rm eff} \\le \\DK_{tr}\\cr C_2 \\DK_{\\rm eff}^{n_2}&{\\rm for} \\  \\DK_{\\rm eff} > \\DK_{tr}\\cr} \\right .$$"},
    {"SIGMOIDAL", "Sigmoidal growth model", "B P Q D DKth Kc",
     "$$\\frac{da}{dN}=e^B\\left(\\frac{\\DK}{\\DK_{th}}\\right)^P +\\left[ \\ln \\left( \\frac{\\DK}{\\DK_{th}}\\right)\\right]^Q +\\left[ \\ln \\left( \\frac{K_c}{\\DK} \\right)\\right]^D$$",
     "$$\\frac{da}{dN}=e^B\\left(\\frac{\\DK_{\\rm eff}}{\\DK_{th}}\\right)^P +\\left[ \\ln \\left( \\frac{\\DK_{\\rm eff}}{\\DK_{th}}\\right)\\right]^Q +\\left[ \\ln \\left( \\frac{K_c}{\\DK_{\\rm eff}} \\right)\\right]^D$$"},
    {"SINH", "Hyperbolic sine growth model", "C1 C2 C3 C4 DKth Kc",
     "$$\\log \\left(\\frac{da}{dN} \\right) = C_1 \\  {\\rm sinh} \\left( C_2 \\ \\left( \\log \\left( \\DK \\right) + C_3\\right) \\right) + C_4$$",
     "$$\\log \\left(\\frac{da}{dN} \\right) = C_1 \\  {\\rm sinh} \\left( C_2 \\ \\left( \\log \\left( \\DK_{\\rm eff} \\right) + C_3\\right) \\right) + C_4$$"},
    {"SX_ACC_PARIS", "Crystallographic accelerated Paris growth model", "C n CSX nSX DKth Kc",
     "$$da/dN = \\max \\left( C \\Delta K^n,  C_{SX} \\Delta K_{RSS \\ xxx}^{n_{SX}} \\right)  \\ xxx \\in \\left\\{ 111, 1 \\overline 1 \\overline 1, \\overline 1 1 \\overline 1, \\overline 1 \\overline 1 1 \\right\\}$$",
     "$$da/dN = C \\left( \\Delta K_{\\rm eff} \\right)^n$$"},
    {"NASGROV3", "NASGRO v3 growth model", "UTS YS K1e K1c Ak Bk a0 C n p q DK0 Cth alpha ratio Kco thick",
     "$$\\frac{da}{dN} = C \\left[ \\frac{(1-f)}{(1-R)} \\DK \\right]^n\\frac{(1 - \\DK_{th} / \\DK)^p}{(1 - \\Kmax/K_c)^q}$$", nullptr},
    {"NASGROV4", "NASGRO growth model",
     "UTS YS K1e K1c Ak Bk a0 Kth/Kthl C n p q DK1 Cth Cthm alpha ratio alphath ratioth Fthp Fthm DK1f Kco Ctho fano sc thick C2 Kcut",
     "$$\\frac{da}{dN} = C \\left[ \\frac{(1-f)}{(1-R)} \\DK \\right]^n\\frac{(1 - \\DK_{th} / \\DK)^p}{(1 - \\Kmax/K_c)^q}$$", nullptr},
    {"POWER_LAW", "Growth rate model", "A m Kth Kc", "$$da/dt = A K^m$$", nullptr},
    {"TERACHI", "Terachi SCC model", "A m n Q Kth Kc YS", "$$da/dt = A\\sigma^m_{\\rm ys}\\KI^n e^{-Q/RT}$$", nullptr},
    {"TABLE", "Table lookup model", "Kc", "$${\\rm Table \\ lookup \\ for \\ growth \\ rate}$$", nullptr},
    {"WTKR", "Weighted Temperature K-Rate model", "C1 n1 C2 n2 A B D DKth Kc",
     "$$\\frac{da}{dN}=\\left\\{ \\matrix{C_1 F(R)C_{env,eff}\\DK^{n_1}&{\\rm for} \\  \\DK \\le \\DK_{transition}\\cr C_2 F(R)C_{env,eff}\\DK^{n_2}&{\\rm for} \\  \\DK > \\DK_{transition}\\cr} \\right .$$",
     nullptr},
    {"MHS", "Modified Hartman-Schijve growth model", "D P DKth Kc",
     "$$\\frac{da}{dN} = D \\left( \\frac{\\Delta K - \\Delta K_{th}}{\\sqrt{1 - K_{\\rm max}/K_{\\rm c}}} \\right)^p$$", nullptr},
    {"COMET", "Zencrack COMET model", "n A B Tth Tblend Kc",
     "$$\\frac{da}{dt} = D(K)^n \\ \\ {\\rm where} \\ \\ D = \\left\\{ \\choice{ Ae^{-B/T},     & {\\rm if}, & T \\ge T_{th} + T_{blend} \\cr E(T-T_{th})^F, & {\\rm if}, & T_{th} \\le T < T_{th} + T_{blend} \\cr 0,             & {\\rm if}, & T \\le T_{th} \\cr } \\right.$$",
     nullptr},
    {"USER", "User defined model", "", "$${\\rm User \\space defined \\space growth \\ rate}$$", nullptr},
    {"TUSER", "User defined model", "", "${\\rm User \\ defined \\ growth \\ rate}", nullptr},
};

// Extra display lines for type 10 only, appended in this order. They spell out the symbols of the
// one-line WTKR formula. The transition value is where both branches meet: setting C1 K^n1 = C2
// K^n2 and taking logarithms gives ln K = (ln C2 - ln C1)/(n1 - n2).
const char* const kWtkrLines[] = {
    "$$\\frac{da}{dN} = C F(R) C_{env,eff} \\Delta K^n$$",
    "$$C,n = \\left\\{ \\matrix{ C_1,n_1 & {\\rm for} & \\Delta K \\ge \\Delta K_{transition} \\cr C_2,n_2 & {\\rm for} & \\Delta K < \\Delta K_{transition} \\cr } \\right.$$",
    "$$\\Delta K_{transition} = {\\rm exp} \\left( \\frac{{\\rm ln}(C_2)-{\\rm ln}(C_1)}{n_1-n_2} \\right)$$",
    "$$F(R) = \\left\\{ \\matrix{1 + 1.11R^3& {\\rm for} & R \\ge 0 \\cr 1.0 & {\\rm for} & R < 0 \\cr } \\right.$$",
    "$$C_{env,eff} = \\sum_{i=1}^{N} {F(T\\,)_i F(\\dot K)_i \\left( \\frac{(K_i-K_0)^{\\bar n}-(K_{i-1}-K_0)^{\\bar n}}{(K_N-K_0)^{\\bar n}} \\right)}$$",
    "$$\\bar n = \\frac{n_1 + n_2}{2}$$",
    "$$F(T\\,)_i = \\max \\left( {\\rm exp} \\left( \\frac{-2516}{273.15+T_{i-1}} \\right), {\\rm exp} \\left( \\frac{-2516}{273.15+T_i} \\right), 0.00118 \\right)$$",
    "$$F(\\dot K)_i = \\left( \\frac{K_i-K_{i-1}}{t_i-t_{i-1}}\\right)^{q(T\\,)}$$",
    "$$q(T\\,) = A T^2 + BT + D$$",
};

struct RatioEntry {
    const char* names;
    const char* label;
    const char* formula;
};

// Indexed by ratio type minus one: type 1 (Walker) is row 0 and type 2 (closure) is row 1. Types 0
// (none) and 3 (table) have no row, so the caller must rule them out before indexing.
const RatioEntry kRatios[] = {
    {"m_pos m_neg", "Walker stress ratio model",
     "$$\\DK_{\\rm eff} = \\left\\{ \\matrix{\\DK \\  (1 - R)^{mp-1}&{\\rm for} \\ R \\ge 0\\cr\\DK \\  (1 - R)^{mn-1}&{\\rm for} \\ R < 0\\cr} \\right .$$"},
    {"alpha flow_ratio", "Closure stress ratio model",
     "$$\\DK_{\\rm eff} = \\DK \\ \\frac{1-f(R,\\alpha,\\sigma_\\max/\\sigma_{\\rm flow})}{1-R}$$"},
};

// Splits at blanks and keeps the table order, so "C n DKth Kc" gives four names starting with C.
// An entry such as "Kth/Kthl" stays one name because it holds no blank.
KTools::List<String> Names(const char* blankSeparated) { return String(blankSeparated).SplitWords(); }

// Chooses only the concrete class; apart from the file name of a user model, the caller fills in
// the data. A type id outside the table still yields an object, of one of the parametric classes.
std::unique_ptr<GrowthModelData> MakeClass(int typeId, int ratioType, bool temp)
{
    // User models return early, so ratio form and temperature dependence have no effect on their
    // class.
    if (typeId == 13 || typeId == 14) {
        auto user = std::make_unique<GrowthUserModel>();
        user->fileName = UserAPI::Instance().FileName();
        return user;
    }
    const bool table = typeId == 9;
    // Folds the ratio type into three forms: 0 none, 1 parametric, 2 table. Walker and closure
    // share form 1 because they differ only in the ratio model attached later.
    const int ratio = ratioType == 0 ? 0 : (ratioType == 3 ? 2 : 1);
    // Packs three choices into one number from 0 to 11. A Paris model with Walker ratio and
    // temperature gives 0 + 2 + 1 = 3, GrowthParamParamTemp; a lookup table with tabular ratio and
    // temperature gives 6 + 4 + 1 = 11, which is the default branch.
    switch ((table ? 6 : 0) + ratio * 2 + (temp ? 1 : 0)) {
    case 0: return std::make_unique<GrowthParamNoneNoTemp>();
    case 1: return std::make_unique<GrowthParamNoneTemp>();
    case 2: return std::make_unique<GrowthParamParamNoTemp>();
    case 3: return std::make_unique<GrowthParamParamTemp>();
    case 4: return std::make_unique<GrowthParamTableNoTemp>();
    case 5: return std::make_unique<GrowthParamTableTemp>();
    case 6: return std::make_unique<GrowthTableNoneNoTemp>();
    case 7: return std::make_unique<GrowthTableNoneTemp>();
    case 8: return std::make_unique<GrowthTableParamNoTemp>();
    case 9: return std::make_unique<GrowthTableParamTemp>();
    case 10: return std::make_unique<GrowthTableTableNoTemp>();
    default: return std::make_unique<GrowthTableTableTemp>();
    }
}

std::unique_ptr<GrowthRateModel> Factory(int kind, int typeId, int ratioId, int tempMode, bool ratioCapped, bool tempCapped)
{
    return MakeGrowthModel(kind, typeId, ratioId, tempMode, ratioCapped, tempCapped);
}

}  // namespace

String GrowthModelTypeName(int typeId)
{
    // This guard keeps the table access in range; an id outside 0 to 14 gives an empty string
    // rather than a failure.
    if (typeId < 0 || typeId > 14) return String();
    return kEquations[typeId].keyword;
}

std::unique_ptr<GrowthModelData> MakeGrowthModel(int rateKind, int typeId, int ratioType, int tempInterp,
                                                 bool ratioCapped, bool tempCapped)
{
    // Time models have no stress-ratio data: always the ratio form None.
    const int formRatio = rateKind == 1 ? 0 : ratioType;
    // Any nonzero interpolation mode selects a temperature class; the exact mode is kept
    // separately in tempInterp at the end.
    std::unique_ptr<GrowthModelData> model = MakeClass(typeId, formRatio, tempInterp != 0);
    model->ratioCapped = ratioCapped ? 1 : 0;
    model->tempCapped = tempCapped ? 1 : 0;
    // Stores the ratio type as requested, not the reduced formRatio, so a time model can carry a
    // nonzero id here although its class has the ratio form None.
    model->ratioId = ratioType;

    // For an id outside the table this block is skipped, so no base model, parameter names, label
    // or formula are set here.
    if (typeId >= 0 && typeId <= 14) {
        const Equation& eq = kEquations[typeId];
        model->baseModel = MakeGrowthBaseModel(typeId);
        model->baseModel->units = 0;
        model->baseModel->useThreshold = true;
        model->paramNames = Names(eq.names);
        model->modelLabel = KTools::Translate(eq.label);
        // The id test comes first because rows 5 and up have a null effective formula. Paris with
        // Walker shows the effective form, while NASGRO v4 shows its single formula whatever the
        // ratio type.
        model->modelFormula = (typeId <= 4 && ratioType != 0) ? eq.effective : eq.formula;
        model->modelFormulaLines = KTools::List<String>();
        if (typeId == 10)
            for (const char* line : kWtkrLines) model->modelFormulaLines.Append(line);
        if (typeId == 5) model->title = "NASGRO v3";
        if (typeId == 6) model->title = "NASGRO v4";
    }
    model->rateTypeName = GrowthModelTypeName(typeId);

    // Only rate kind 0 gets a ratio model, and the range check makes the index ratioType - 1 valid
    // for the two-row table.
    if (rateKind == 0 && (ratioType == 1 || ratioType == 2)) {
        const RatioEntry& r = kRatios[ratioType - 1];
        if (ratioType == 1)
            model->ratioModel = std::make_unique<WalkerRatioModel>();
        else
            model->ratioModel = std::make_unique<ClosureRatioModel>();
        model->ratioParamNames = Names(r.names);
        model->ratioLabel = r.label;
        model->ratioFormula = r.formula;
    } else if (rateKind == 0 && ratioType == 3) {
        // Tabular ratio data has no closed-form correction, so the model pointer stays null and
        // only the label and a descriptive formula are set.
        model->ratioModel.reset();
        model->ratioLabel = "Stress ratio model";
        model->ratioFormula = "$${\\rm Table \\ lookup \\ for \\ growth \\ parameters}$$";
    } else {
        model->ratioModel.reset();
    }
    model->isTimeRate = rateKind;
    static const char* const kRatioWords[] = {"NONE", "WALKER", "CLOSURE", "TABLE"};
    // The bounds check protects the four-entry array; an unknown ratio type gets an empty name.
    model->ratioTypeName = ratioType >= 0 && ratioType <= 3 ? kRatioWords[ratioType] : "";
    model->tempInterp = tempInterp;
    return model;
}

void RegisterGrowthModels()
{
    CrackGrowthRate::SetModelFactory(&Factory);
    RegisterMaterialFileReader();
    RegisterXmlRecordReader();
}
