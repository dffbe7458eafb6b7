/*
 * Gives the binding code a command whose results can be read straight from public fields. The
 * constructor describes the parameters, ties their names to fields and then indexes them. Binding
 * a statement fills the fields, Echo prints them, and Reset empties lists before the next
 * statement. Some defaults are addresses of lists inside the object, so they are good only while
 * it lives.
 */
#pragma once
// A script command for the binding tests and the binding fuzz target: one field of every
// storage kind, bound under its own parameter name, plus an Unconverted parameter without a
// field and a second name bound to the integer field. Execute and Echo count their calls.
#include <ostream>

#include "kcl/language/kcl_command.hpp"

namespace KelTest {

class KclTestCommand : public KclCommand {
public:
    explicit KclTestCommand(std::ostream* logStream = nullptr) : KclCommand("TestCommand", logStream)
    {
        using K = KclStorageKind;
        AddParameter({"text", kKclString, false, K::EscapedString, "dflt"});
        AddParameter({"path", kKclSingleQuotedString, false, K::VerbatimString, "C:\\dir"});
        AddParameter({"count", kKclNumber, false, K::Int, 7});
        AddParameter({"scale", kKclNumber, false, K::Double, 1.5});
        AddParameter({"flag", kKclBool, false, K::Bool, true});
        AddParameter({"point", kKclNumberList, false, K::Vec3D, KTools::Vec3D(1.0, 2.0, 3.0)});
        // The default is given as the address of the very list bound to this name below, which is
        // still empty here.
        AddParameter({"words", kKclStringList, false, K::EscapedStringList, &words});
        AddParameter({"files", kKclSingleQuotedStringList, false, K::StringList, &files});
        AddParameter({"ints", kKclNumberList, false, K::IntList, &ints});
        // Unlike the other lists, this one has its default in a separate list, 0.5 and 2, so the
        // default is not empty and is distinct from the field.
        AddParameter({"reals", kKclNumberList, false, K::DoubleList, &presetReals});
        AddParameter({"flags", kKclBoolList, false, K::BoolList, &flags});
        AddParameter({"points", kKclNumberListList, false, K::Vec3DList, &points});
        AddParameter({"checks", kKclNumberListList, false, K::DoubleCheckList, &checks});
        AddParameter({"groups", kKclStringListList, false, K::StringListList, &groups});
        AddParameter({"int_lists", kKclNumberListList, false, K::IntListList, &intLists});
        AddParameter({"real_lists", kKclNumberListList, false, K::DoubleListList, &realLists});
        AddParameter({"ignored", kKclNumber, false, K::Unconverted});
        // A second Int parameter with a field of its own, countToo; the defaults 7 and 9 differ,
        // so a mix-up of the two names shows.
        AddParameter({"count_too", kKclNumber, false, K::Int, 9});
        Bind("text", text);
        Bind("path", path);
        Bind("count", count);
        Bind("scale", scale);
        Bind("flag", flag);
        Bind("point", point);
        Bind("words", words);
        Bind("files", files);
        Bind("ints", ints);
        Bind("reals", reals);
        Bind("flags", flags);
        Bind("points", points);
        Bind("checks", checks);
        Bind("groups", groups);
        Bind("int_lists", intLists);
        Bind("real_lists", realLists);
        Bind("count_too", countToo);
        // Comes after the last AddParameter, so that the index is made with the full set of
        // descriptors in place.
        IndexParameters();
    }

    void Execute() override { ++executed; }
    /// Empties the list fields, as the commands do after a call.
    void Reset() override
    {
        // The strings, the scalars, reals and the two call counters keep their values through a
        // reset.
        words.Clear();
        files.Clear();
        ints.Clear();
        flags.Clear();
        points.Clear();
        checks.Clear();
        groups.Clear();
        intLists.Clear();
        realLists.Clear();
    }
    /// One line per bound field, lists by WriteListValue.
    void Echo(std::ostream& out) override
    {
        ++echoed;
        out << "executing a " << name.CStr() << " command\n";
        out << "text=" << text.CStr() << "\npath=" << path.CStr() << "\ncount=" << count << "\ncount_too=" << countToo
            << "\nscale=" << scale << "\nflag=" << flag << "\npoint=" << point.x << ',' << point.y << ',' << point.z;
        // The label is written while the argument is evaluated, so it comes before the list; its
        // leading newline ends the previous field's line.
        WriteListValue(out << "\nwords=", words);
        WriteListValue(out << "\nfiles=", files);
        WriteListValue(out << "\nints=", ints);
        WriteListValue(out << "\nreals=", reals);
        WriteListValue(out << "\nflags=", flags);
        WriteListValue(out << "\npoints=", points);
        out << "\nchecks=";
        // Written by hand to show each value's check mark: 1.5 checked and 2 unchecked print as
        // "+1.5 -2 ", with a space after the last value too.
        for (int i = 0; i < checks.Count(); ++i) out << (checks.Checked(i) ? '+' : '-') << checks.Value(i) << ' ';
        WriteListValue(out << "\ngroups=", groups);
        WriteListValue(out << "\nint_lists=", intLists);
        WriteListValue(out << "\nreal_lists=", realLists);
        out << '\n';
    }

    KTools::String text;
    KTools::String path;
    // The scalars start at values other than their descriptors' defaults (0 against 7, 9 and 1.5,
    // false against true), so a test can tell a default that was applied from a field never
    // written.
    int count = 0;
    int countToo = 0;
    double scale = 0.0;
    bool flag = false;
    KTools::Vec3D point;
    KTools::List<KTools::String> words;
    KTools::List<KTools::String> files;
    KTools::List<int> ints;
    KTools::List<double> reals;
    KTools::List<double> presetReals{0.5, 2.0};  ///< the default of `reals`, not its field
    KTools::List<bool> flags;
    KTools::List<KTools::Vec3D> points;
    KTools::CheckList<double> checks;
    KTools::List<KTools::List<KTools::String>> groups;
    KTools::List<KTools::List<int>> intLists;
    KTools::List<KTools::List<double>> realLists;
    // Both counters run over the object's whole life; a test playing several statements on one
    // command sees the sum.
    int executed = 0;
    int echoed = 0;
};

}  // namespace KelTest
