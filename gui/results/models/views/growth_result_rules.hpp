#pragma once
// The growth result dialogs' rules free of any toolkit: the export checks and their write
// flags, the crack-step list, which pages and checks an event leaves available, the table
// selector, the load-event list box's state, and the refusal of a schedule without leaf events.
#include <string>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "records/growth/load_event.hpp"

class GrowthResultRules {
public:
    /// The core's growth write flags (table selectors and file flags alike).
    enum Flag : unsigned {
        kSpace = 0x1, kTab = 0x2, kComma = 0x4, kKmax = 0x8, kKmin = 0x10, kDk = 0x20, kKeq = 0x40,
        kKstat = 0x80, kKhold = 0x100, kKth = 0x200, kR = 0x400, kTemp = 0x800, kCrd = 0x1000,
        kAxes = 0x2000, kReverse = 0x4000, kUnits = 0x8000,
    };

    struct Check {
        const char* label;
        unsigned flag;
        bool onAtStart;
    };

    /// The export page's content checks, in order, each on a row of its own.
    static const KTools::List<Check>& ContentChecks();
    /// The option checks: "Reverse order" and "Units" along a front, "Units" only along a path.
    static KTools::List<Check> OptionChecks(bool alongPath);
    /// The flags of an export with the page untouched: spaces and the checks on at start.
    static unsigned DefaultExportFlags();

    /// The crack-step list, newest first: "n - 1" down to "0".
    static KTools::List<KTools::String> CrackStepLabels(int steps);

    /// What the chosen event leaves available.
    struct Availability {
        bool staticPage = false;  ///< "$K_{\rm static}$" page and "Kstatic" check
        bool holdPage = false;    ///< "$\Khold$" page and "Khold" check
        bool tempPage = false;    ///< "${\sans Temp}$" page and "Temperature" check
    };
    static Availability AvailabilityOf(const LoadEvent::PointLoading& event);
    /// Whether the content check with this flag is enabled for the availability.
    static bool CheckEnabled(unsigned flag, const Availability& availability);
    /// The table page's selector: KMAX | KMIN | DK | KEQ | KTH | R | CRD, and the available extras.
    static unsigned TableSelector(const Availability& availability);

    /// The load-event list box: rows shown (at most 15) and whether it can be changed.
    static int EventRows(int events) { return events < 15 ? events : 15; }
    static bool EventBoxEnabled(int events) { return events >= 2; }
    /// The event value after filling the list: kept when below the count, else 0.
    static int EventAfterFill(int event, int events) { return event >= 0 && event < events ? event : 0; }

    /// Empty when the dialogs can open on these leaf events; else the message that refuses them.
    static std::string RefuseEvents(int leafEvents);
};
