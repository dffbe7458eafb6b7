#pragma once
// The NASGRO material XML reference of the growth model list form: "XML_FILE: path" (and
// "XML_RECORD: n") builds an entry's NASGRO v4 rate per cycle from a record of the file.
// RegisterGrowthModels installs it behind CrackGrowthRate::ReadXmlRecord.

/// Lets CrackGrowthRate::ReadXmlRecord build models from NASGRO material XML records.
void RegisterXmlRecordReader();
