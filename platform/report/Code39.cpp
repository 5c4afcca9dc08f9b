/*
 * Turns a text into a row of equal modules, black or white, by looking up the width pattern of
 * each character in a fixed table. A character missing from the table adds neither modules nor a
 * gap, so an empty vector means that nothing could be drawn.
 */
#include "platform/report/Code39.h"

#include <QHash>

namespace korv::report {

namespace {

// Bar, space, bar ... of each character; "1" marks a wide element.
const QHash<QChar, const char*>& tabela()
{
    static const QHash<QChar, const char*> t{
        {u'0', "000110100"}, {u'1', "100100001"}, {u'2', "001100001"}, {u'3', "101100000"}, {u'4', "000110001"},
        {u'5', "100110000"}, {u'6', "001110000"}, {u'7', "000100101"}, {u'8', "100100100"}, {u'9', "001100100"},
        {u'A', "100001001"}, {u'B', "001001001"}, {u'C', "101001000"}, {u'D', "000011001"}, {u'E', "100011000"},
        {u'F', "001011000"}, {u'G', "000001101"}, {u'H', "100001100"}, {u'I', "001001100"}, {u'J', "000011100"},
        {u'K', "100000011"}, {u'L', "001000011"}, {u'M', "101000010"}, {u'N', "000010011"}, {u'O', "100010010"},
        {u'P', "001010010"}, {u'Q', "000000111"}, {u'R', "100000110"}, {u'S', "001000110"}, {u'T', "000010110"},
        {u'U', "110000001"}, {u'V', "011000001"}, {u'W', "111000000"}, {u'X', "010010001"}, {u'Y', "110010000"},
        {u'Z', "011010000"}, {u'-', "010000101"}, {u'.', "110000100"}, {u' ', "011000100"}, {u'*', "010010100"},
        {u'$', "010101000"}, {u'/', "010100010"}, {u'+', "010001010"}, {u'%', "000101010"},
    };
    return t;
}

}  // namespace

std::vector<bool> ModulosCode39(const QString& texto)
{
    std::vector<bool> modulos;
    for (const QChar c : texto.toUpper()) {
        const char* padrao = tabela().value(c, nullptr);
        if (!padrao)
            continue;
        if (!modulos.empty())
            modulos.push_back(false);  // the gap between characters
        // Even positions are bars and odd ones spaces. For "1" the pattern 100100001 gives widths
        // 3,1,1,3,1,1,1,1,3, which is 15 modules; two characters take 15 + 1 + 15 = 31.
        for (int i = 0; i < 9; ++i)
            modulos.insert(modulos.end(), padrao[i] == '1' ? 3 : 1, i % 2 == 0);
    }
    return modulos;
}

}  // namespace korv::report
