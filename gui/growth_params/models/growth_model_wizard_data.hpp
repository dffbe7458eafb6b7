#pragma once
// The growth model wizard's record and its rules, free of any toolkit: which page follows which,
// what each page's Apply makes (the cyclic and the time-dependent model), and the user material
// library of NASGRO v4 records with the choice of one material. The pages bind to these; the
// record owns the models it has made until the caller takes them.
#include <memory>

#include "fracture/rates/growth_model_data.hpp"
#include "fracture/rates/nasgro.hpp"
#include "fracture/rates/nasgro_xml.hpp"
#include "gui/base/obs_values.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/tuples.hpp"

/// Base model ids of the growth-rate family the wizard offers.
namespace GrowthWizardIds {
constexpr int kParis = 0;
constexpr int kBiParis = 1;
constexpr int kSigmoidal = 2;
constexpr int kSinh = 3;
constexpr int kSxAccParis = 4;
constexpr int kNasgroV3 = 5;
constexpr int kNasgroV4 = 6;
constexpr int kPowerLaw = 7;
constexpr int kTerachi = 8;
constexpr int kTable = 9;
constexpr int kModHartmanSchijve = 11;
constexpr int kComet = 12;
constexpr int kUser = 13;
constexpr int kUserTime = 14;
}  // namespace GrowthWizardIds

/// What the pages of one wizard run share.
struct GrowthModelWizardData {
    ObsBool createCyclic{false};
    ObsBool createTime{false};
    ObsInt tempDependent{0};  ///< 0 independent, 1 dependent
    /// 0 paired functions, 1 NASGRO v4, 2 NASGRO v3, 3 Modified Hartman-Schijve, 5 user defined,
    /// 6 crystallographic accelerated Paris.
    ObsInt cyclicKind{0};
    ObsInt rateModelId{0};
    ObsInt ratioModelId{0};  ///< 0 none, 1 Walker, 2 Newman closure, 3 table lookup
    ObsInt timeModelId{7};
    ObsString materialName;
    ObsString materialDescription;
    std::unique_ptr<GrowthModelData> cyclicModel;
    std::unique_ptr<GrowthModelData> timeModel;
    bool libraryMaterialChosen = false;
    KTools::List<KTools::Pair<double, Nasgro4>> materialTempSets;  ///< (temperature, parameters)
    int materialUnits = 0;  ///< Units code of the chosen material's values
};

/// The page graph and the pages' Apply rules. Page indices are those of the successor lists:
/// "select" {"cycles", "time"}, "cycles" {"ctemp", end}, "cpanel" {"time", end},
/// "time" {"ttemp", "tpanel", end}.
namespace GrowthWizardRules {

bool TypesValid(const GrowthModelWizardData& data);
int TypesNext(const GrowthModelWizardData& data);
int CyclesNext(const GrowthModelWizardData& data);
int CpanelNext(const GrowthModelWizardData& data);
int TimeNext(const GrowthModelWizardData& data);

/// The "cycles" page's watch on the kind: back on paired functions, a rate id the pair does not
/// offer (a NASGRO id left by an earlier choice) becomes Paris.
void OnCyclicKind(GrowthModelWizardData& data);
/// Valid unless NASGRO v4 from the library is chosen without a material.
bool CyclesValid(const GrowthModelWizardData& data, int libSource, bool materialChosen);
/// The "cycles" page's Apply; `materialChosen` is the page's own flag.
void CyclesApply(GrowthModelWizardData& data, int libSource, bool& materialChosen);

/// "ctemp" (mode 0) shown: a library material of several temperature sets is temperature dependent.
void TempActivate(GrowthModelWizardData& data, int mode);
/// "ctemp" (mode 0) or "ttemp" (mode 1) Apply: makes the model of that mode anew.
void TempApply(GrowthModelWizardData& data, int mode);
/// "time" Apply: Terachi, COMET and the user time model are made here; the others on "ttemp".
void TimeApply(GrowthModelWizardData& data);

/// The wizard's use of the model catalogue: rate kind 0 cyclic / 1 time, temperature
/// dependence as the interpolation mode (0 none, 1 linear), no capping.
std::unique_ptr<GrowthModelData> MakeModel(int rateKind, int baseId, int ratioId, bool tempDependent);

}  // namespace GrowthWizardRules

/// The user library of NASGRO v4 materials on the "cycles" page: the file read last, its reader
/// and its records, and the source choice. A failed read keeps the last good reader and list.
class GrowthMaterialLibrary {
public:
    struct ReadResult {
        bool ok = false;
        KTools::String lineText;  ///< where the reader had got to, for "XML read error"
    };
    enum class SelectStart { NeedBrowse, ReadFailed, Ready };

    /// Reads `path` with a fresh reader; on success the reader and the material list are replaced.
    ReadResult Read(const KTools::String& path);
    /// The first steps of "Select": with no list yet, reads `libPath` (or asks for a browse when
    /// it is empty or "-"); `failure` holds the line text of a read that failed.
    SelectStart StartSelect(ReadResult& failure);
    /// One line per material: the first set's MatIDfull, ", " and its DetailedDescription.
    KTools::List<KTools::String> MaterialLines() const;
    /// Takes material `index` into the record: name, description, units (values converted to the
    /// library's own stress and length units where the reader can), rate id NASGRO v4, and its sets.
    void Choose(int index, GrowthModelWizardData& data);

    static KTools::String MaterialName(const XmlRead::Nas4Mat& material);
    static KTools::String MaterialDescription(const XmlRead::Nas4Mat& material);

    ObsBool libLoaded{false};
    ObsInt libSource{0};  ///< 0 "Key in", 1 "NASGRO user XML mat file"
    ObsString libPath;
    bool materialChosen = false;
    std::unique_ptr<XmlRead::Nas4MatReader> reader;
    KTools::List<XmlRead::Nas4Mat> materials;
    bool unitsConverted = false;  ///< the reader's values are in the library's own units
};
