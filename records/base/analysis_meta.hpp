#pragma once
// AnalysisMeta: the static description of an analysis kept beside the model in the analysis
// database file, as its section "STATICMETA": the analysis code, the files of the mesh,
// results, temperatures, contact pressures and global model, the load steps with their origin,
// the declared coordinate systems and the NOT_QUARTER_POINT mark. A plain value type; the core
// owns one and replaces it whole when a database file is read.
#include <iosfwd>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/io/file_iterator.hpp"
#include "records/base/section_text.hpp"

class AnalysisMeta {
public:
    /// Where a load step comes from; the section names them "UNKNOWN", "GLOBAL", "SUBMODEL",
    /// "EXTRA" and "KEL".
    enum LoadStepSource : int {
        kSourceUnknown = 0,
        kSourceGlobal = 1,    ///< a load step of the global model
        kSourceSubmodel = 2,  ///< a load step of the submodel
        kSourceExtra = 3,     ///< from an extra load-step file
        kSourceKel = 4,       ///< added by this system (crack-face tractions)
    };

    struct LoadStepInfo {
        KTools::String name;
        int source = kSourceUnknown;  ///< a LoadStepSource code
    };

    /// A declared coordinate system; the two triples are stored and written back unchanged.
    struct CoordSysInfo {
        int id = 0;
        int type = 0;  ///< 0 "CARTESIAN", 1 "CYLINDRICAL", 2 "SPHERICAL"
        KTools::UTriple<double> triple1;
        KTools::UTriple<double> triple2;
    };

    /// A malformed section (a SectionText::SectionReadError).
    class FormatException : public SectionText::SectionReadError {
    public:
        FormatException() : SectionReadError("unexpected or missing text in the section") {}
    };
    /// A section of another version than 1 (a SectionText::SectionReadError).
    class VersionException : public SectionText::SectionReadError {
    public:
        VersionException() : SectionReadError("section version not known to this reader") {}
    };

    static constexpr int kVersion = 1;

    AnalysisMeta() = default;
    AnalysisMeta(const AnalysisMeta&) = default;
    AnalysisMeta& operator=(const AnalysisMeta&) = default;
    ~AnalysisMeta() = default;

    /// Replaces extraModelFiles by the given names, in order.
    void SetExtraModelFiles(const KTools::List<KTools::String>& files);

    /// Clears the record and reads one "STATICMETA" section; the iterator's next line is the
    /// keyword line or the bracket line after it. Returns with the ")" line current. Throws
    /// FormatException, VersionException or KTools::FileIterator::NumValuesExc; the record then
    /// keeps what was read before the error.
    void Read(KTools::FileIterator& it);
    /// Writes the section. The stream's format state is left as it was.
    void Write(std::ostream& out) const;

    int analType = 0;                                 ///< analysis-code type code of the model
    KTools::String meshFile;                          ///< FE mesh file of the cracked model
    KTools::String rsltFile;                          ///< analysis results file
    KTools::String tempFile;                          ///< temperature file
    KTools::String contactPressFile;                  ///< contact pressure file
    KTools::String globalFile;                        ///< global model file (submodel analyses)
    KTools::List<KTools::FileName> extraModelFiles;   ///< further FE files; not in the section
    bool notQuarterPoint = false;                     ///< the NOT_QUARTER_POINT mark
    KTools::List<LoadStepInfo> loadSteps;             ///< entry i is load step i + 1
    KTools::List<CoordSysInfo> coordSystems;          ///< in file order
};
