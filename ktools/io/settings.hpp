#pragma once
// The process-wide registry of user preferences: named sections of key -> text value, kept in
// memory while the program runs and saved to one INI-style file in the user's profile directory.
// Every reader supplies its own default or takes the settings table's, so a missing file, section
// or key is never an error.
// The section "runtime_only" lives for the current run only and is never written to the file.
// Single-threaded; the file reader reports problems as lines on standard error and never throws.
#include "ktools/base/dict.hpp"
#include "ktools/base/except.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

namespace KTools {

class Settings {
public:
    /// One section: key -> value, both text.
    using Section = Dict<String, String>;

    /// The single registry, created empty on first call and never destroyed before exit.
    static Settings& Instance();

    /// An empty registry (no name, not modified, no sections). The process uses Instance();
    /// separate registries serve tests and tools that handle a settings file of their own.
    Settings() = default;

    /// Stores the application name, which names the settings file ("kelvane" -> kelvane.ini).
    void SetAppName(const String& name);
    const String& AppName() const { return appName_; }

    /// Path of the settings file: the profile directory (USERPROFILE, else HOME), a separator,
    /// the application name and ".ini". Empty when there is neither directory: the registry
    /// then lives in memory only.
    String FilePath() const;

    /// Path of the GUI toolkit's older registry file, read once when the settings file is
    /// missing: profile directory, "foxrc", vendor, application + ".ini". Only builds the text;
    /// empty when there is no profile directory.
    String LegacyRegistryPath(const String& vendor, const String& application) const;

    /// Parses an INI-style file into the registry; the modified flag stays as it was. False, with nothing
    /// changed, when the file cannot be opened. Syntax errors are written to standard error as
    /// "<path> <line> <message>" and the offending line is skipped; the read still succeeds.
    bool ReadFile(const String& path);

    /// Writes every section except "runtime_only". False when the file cannot be created.
    bool WriteFile(const String& path) const;

    /// Writes the registry to FilePath() through a temporary file and a replacing rename, when
    /// it was modified since the last successful save. True when nothing needed saving or the
    /// save succeeded; false (registry and modified flag unchanged) otherwise.
    bool Save();

    /// The stored value, or `defaultValue` when the section or key is missing.
    String ReadString(const String& section, const String& key, const String& defaultValue,
                      SourceLocation where = SourceLocation::current()) const;
    /// The stored value converted like atoi (no digits gives 0), or the default when missing.
    int ReadInt(const String& section, const String& key, int defaultValue,
                SourceLocation where = SourceLocation::current()) const;
    /// The stored value converted like atof in the "C" locale, or the default when missing.
    double ReadReal(const String& section, const String& key, double defaultValue,
                    SourceLocation where = SourceLocation::current()) const;
    /// "true"/"yes"/"on"/"1" and "false"/"no"/"off"/"0" in any case; other text gives the default.
    bool ReadBool(const String& section, const String& key, bool defaultValue,
                  SourceLocation where = SourceLocation::current()) const;

    /// The same reads with the default of the settings table (ktools/io/settings_table.hpp): the
    /// one default of a key that more than one part of the system reads. A key the table lacks
    /// is our own bug (KEL_ASSERT).
    String ReadString(const String& section, const String& key, SourceLocation where = SourceLocation::current()) const;
    int ReadInt(const String& section, const String& key, SourceLocation where = SourceLocation::current()) const;
    double ReadReal(const String& section, const String& key, SourceLocation where = SourceLocation::current()) const;
    bool ReadBool(const String& section, const String& key, SourceLocation where = SourceLocation::current()) const;

    /// A text a reader fills into a field over what it holds: the stored value; when the key is
    /// missing, `field` as it is, or the table's default while `field` is still empty (a
    /// record that no one has given that text yet).
    String ReadStringOver(const String& section, const String& key, const String& field,
                          SourceLocation where = SourceLocation::current()) const;

    /// Stores the value, creating the section when missing; always marks the registry modified.
    void WriteString(const String& section, const String& key, const String& value);
    /// Removes the entry when it exists (and marks the registry modified); else does nothing.
    void RemoveEntry(const String& section, const String& key);

    /// True when the registry holds a section of exactly that name.
    bool HasSection(const String& name) const;

    /// True after a write, a removal or a file read, until the next successful Save().
    bool Modified() const { return modified_; }

    /// The value as the file holds it: unchanged when every byte is printable and none is a
    /// quote or backslash, else in double quotes with C-style escapes (\t, \", \xE9, ...).
    static String EncodeValue(const String& value);
    /// The inverse of EncodeValue for a raw value read from the file.
    static String DecodeValue(const String& raw);

    /// The section of exactly that name, for a read-only walk over its keys; null when missing.
    const Section* FindSection(const String& section) const;

    /// One key a reader asked for: its section, its name, the default the reader gave, as text
    /// (a number in the "C" locale, a flag as true or false), and the source file of the read.
    struct KeyRead {
        String section;
        String key;
        String defaultValue;
        String sourceFile;
    };
    /// From now on every Read* call appends the key it asks for to `reads` (borrowed; null stops
    /// it). What the settings keys test holds the readers' defaults to the settings table by.
    void NoteReads(List<KeyRead>* reads) const { reads_ = reads; }

private:
    const String* FindValue(const String& section, const String& key) const;
    void Note(const String& section, const String& key, const String& defaultValue,
              const SourceLocation& where) const;

    String appName_;
    bool modified_ = false;
    Dict<String, Section> sections_;
    bool memoryOnlyReported_ = false;  // the "kept in memory only" line is written once
    mutable List<KeyRead>* reads_ = nullptr;  // borrowed; see NoteReads
};

}  // namespace KTools
