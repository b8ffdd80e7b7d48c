/*
 * Builds 76 rows from 2500 to 10000 in steps of 100. Each code is the Kelvin value itself, with a
 * text such as "5200 K".
 */
#include "ColorTemperatureTransformer.h"

ColorTemperatureTransformer::ColorTemperatureTransformer()
{
    PropertyRows rows;
    for (Code kelvin = 2500; kelvin <= 10000; kelvin += 100)
        rows.append({kelvin, QStringLiteral("%1 K").arg(kelvin)});
    setPropertyDictionary(rows);
}
