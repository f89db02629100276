/*
 * Parses the catalogue with QXmlStreamReader into device types, each holding its tables, table
 * addresses and parameters. Elements are attached by document order, not by nesting: a Table
 * belongs to the latest Device, and TabAddr and Parameter belong to that device's latest Table.
 * Such elements found before any Device or Table are skipped. A missing or unparsable number takes
 * a fallback (kind 1, columns 1, otherwise 0). A file that cannot be opened or holds malformed XML
 * gives an empty list with the reason in error.
 */
#include "ConfigAnswersCatalogue.h"

#include <QFile>
#include <QXmlStreamReader>

// Keeps the order of first use and drops repeats: sections 2, 1, 2, 3 become 2, 1, 3.
QList<int> SimTable::sections() const
{
    QList<int> result;
    for (const SimParameter &parameter : parameters)
        if (!result.contains(parameter.section))
            result.append(parameter.section);
    return result;
}

namespace SimCatalogue {

namespace {

// Trims before parsing, so " 12 " reads as 12. A missing or bad value returns the fallback.
int number(const QXmlStreamAttributes &attributes, const QString &name, int fallback, int base = 10)
{
    bool ok = false;
    const int value = attributes.value(name).toString().trimmed().toInt(&ok, base);
    return ok ? value : fallback;
}

SimParameter parameterOf(const QXmlStreamAttributes &attributes)
{
    SimParameter parameter;
    parameter.name = attributes.value(QStringLiteral("name")).toString();
    parameter.type = attributes.value(QStringLiteral("type")).toString();
    parameter.section = number(attributes, QStringLiteral("can_id_razdel"), 0);
    parameter.mask = number(attributes, QStringLiteral("address"), 0);
    parameter.flagBits = number(attributes, QStringLiteral("address_bit"), 0);
    parameter.defaultValue = attributes.value(QStringLiteral("default_value")).toString();
    return parameter;
}

SimTable tableOf(const QXmlStreamAttributes &attributes)
{
    SimTable table;
    table.name = attributes.value(QStringLiteral("name")).toString();
    table.type = attributes.value(QStringLiteral("type")).toString();
    // A table without can_type is kind 1, and one without columns has a single column.
    table.kind = number(attributes, QStringLiteral("can_type"), 1);
    table.columns = number(attributes, QStringLiteral("columns"), 1);
    return table;
}

} // namespace

QList<SimDeviceType> read(const QString &file, QString &error)
{
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly)) {
        error = input.errorString();
        return {};
    }
    QList<SimDeviceType> types;
    QXmlStreamReader xml(&input);
    while (!xml.atEnd()) {
        // Only start elements count; end elements are ignored, so the nesting of the file is never
        // checked.
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        const QStringView element = xml.name();
        if (element == QLatin1String("Device")) {
            SimDeviceType type;
            type.name = attributes.value(QStringLiteral("name")).toString();
            type.typeCode = number(attributes, QStringLiteral("device_id"), 0);
            types.append(type);
        } else if (types.isEmpty()) {
            continue;
        } else if (element == QLatin1String("Table")) {
            types.last().tables.append(tableOf(attributes));
        } else if (types.last().tables.isEmpty()) {
            continue;
        } else if (element == QLatin1String("TabAddr")) {
            types.last().tables.last().tableAddresses.append(number(attributes, QStringLiteral("value"), 0, 16));
        } else if (element == QLatin1String("Parameter")) {
            types.last().tables.last().parameters.append(parameterOf(attributes));
        }
    }
    // On a parse error the types read so far are thrown away.
    if (xml.hasError()) {
        error = xml.errorString();
        return {};
    }
    return types;
}

} // namespace SimCatalogue
