/*
 * Cuts the lines of a fixed-width invoice file into 15 columns and stages them in
 * tempdb.importafaturasit, with thin calls to the database functions that reserve, prepare and
 * release the import. LinhasArquivoSIT turns the bytes into lines, and EncenaLinhasSIT passes each
 * one through CamposLinhaSIT on its way to the COPY. Staging does not check the reservation, so
 * the caller must obtain it first and release it afterwards.
 */
#include "billing/modelo/UImportaFaturaSIT.h"

#include <array>

#include "platform/db/Connection.h"
#include "platform/office/Codificacao.h"

namespace {
// Start (from 0) and width of each field.
constexpr std::array<std::pair<int, int>, 15> kCampos{{{0, 3},    {3, 6},    {9, 4},    {13, 2},   {15, 14},
                                                       {29, 50},  {79, 4},   {83, 8},   {91, 8},   {99, 8},
                                                       {107, 8},  {115, 14}, {129, 14}, {143, 14}, {157, 8}}};
}  // namespace

QStringList CamposLinhaSIT(const QString& linha)
{
    // mid answers an empty string for a start past the end, so a short line still yields 15
    // entries and fills the 15 col columns of the COPY.
    QStringList campos;
    for (const auto& [inicio, largura] : kCampos)
        campos << linha.mid(inicio, largura);
    return campos;
}

QStringList LinhasArquivoSIT(const QByteArray& conteudo)
{
    QStringList linhas = korv::office::DeWindows1252(conteudo).split(QLatin1Char('\n'));
    // A closing line feed leaves one empty entry at the end: "a\nb\n" splits into three parts and
    // two lines remain.
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    for (QString& linha : linhas)
        if (linha.endsWith(QLatin1Char('\r')))
            linha.chop(1);
    return linhas;
}

bool ReservaImportacaoSIT(korv::db::Connection& conexao)
{
    return conexao.queryValue(QStringLiteral("select dbo.reserva_importacao_fatura_sit()")).toBool();
}

void LiberaImportacaoSIT(korv::db::Connection& conexao)
{
    conexao.execute(QStringLiteral("select dbo.libera_importacao_fatura_sit()"));
}

void EncenaLinhasSIT(korv::db::Connection& conexao, const QStringList& linhas)
{
    if (linhas.isEmpty())
        return;
    QByteArray texto;
    int numero = 0;
    for (const QString& linha : linhas) {
        texto += QByteArray::number(++numero);
        for (const QString& campo : CamposLinhaSIT(linha)) {
            texto += '\t';
            korv::db::Connection::appendCopyText(texto, campo);
        }
        texto += '\n';
    }
    conexao.copyInText(QStringLiteral("copy tempdb.importafaturasit (linha, col001, col002, col003, col004, col005, col006, "
                                      "col007, col008, col009, col010, col011, col012, col013, col014, col015) from stdin"),
                       texto);
}

int PreparaExecucaoSIT(korv::db::Connection& conexao)
{
    return conexao.queryValue(QStringLiteral("select dbo.prepara_execucao_fatura_sit()")).toInt();
}
