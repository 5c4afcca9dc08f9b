/*
 * Builds small .xlsx packages for tests and hands them back as bytes. pacoteXlsx writes the parts
 * as zip entries to a temporary file and reads it back; xlsxComFolha wraps one sheet's XML in the
 * fixed parts that lead to it and passes them on.
 */
#pragma once

// Workbooks made part by part, as other programs write them, for the spreadsheet tests.

#include <zip.h>
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <utility>
#include <vector>

namespace planilhateste {

// An .xlsx made of the given parts.
inline QByteArray pacoteXlsx(const std::vector<std::pair<const char*, QByteArray>>& partes)
{
    QTemporaryDir pasta;
    const QByteArray caminho = QFile::encodeName(pasta.filePath(QStringLiteral("p.xlsx")));
    int erro = 0;
    zip_t* zip = zip_open(caminho.constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    for (const auto& [nome, conteudo] : partes) {
        // The zip source keeps a pointer, not a copy, and the 0 leaves ownership here: the
        // contents must stay alive until zip_close.
        zip_source_t* fonte = zip_source_buffer(zip, conteudo.constData(), zip_uint64_t(conteudo.size()), 0);
        zip_file_add(zip, nome, fonte, 0);
    }
    // The entries reach the disk only on closing, so this has to come before the file is read.
    zip_close(zip);
    QFile arquivo(QString::fromLocal8Bit(caminho));
    arquivo.open(QIODevice::ReadOnly);
    return arquivo.readAll();
}

// The smallest workbook whose first sheet is `dados`.
inline QByteArray xlsxComFolha(const QByteArray& dados, int entradasExtras = 0)
{
    std::vector<std::pair<const char*, QByteArray>> partes = {
        {"_rels/.rels",
         R"(<Relationships><Relationship Id="r1" Type="x/officeDocument" Target="xl/workbook.xml"/></Relationships>)"},
        {"xl/workbook.xml",
         R"(<workbook xmlns:r="r"><sheets><sheet name="A" sheetId="1" r:id="s1"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels",
         R"(<Relationships><Relationship Id="s1" Type="x/worksheet" Target="folha.xml"/></Relationships>)"},
        {"xl/folha.xml", dados}};
    // All names are stored before any c_str() is taken; a vector still growing would move its
    // strings and leave the earlier pointers dangling.
    std::vector<std::string> nomes;
    for (int i = 0; i < entradasExtras; ++i)
        nomes.push_back("extra/" + std::to_string(i));
    for (const std::string& nome : nomes)
        partes.emplace_back(nome.c_str(), QByteArray());
    return pacoteXlsx(partes);
}

}  // namespace planilhateste
