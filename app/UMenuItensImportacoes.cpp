/*
 * Imports the Epson pre-invoice text file and freight-tariff spreadsheets into the database, then
 * opens the screen that shows the result. The pre-invoice is split into lines, checked by its
 * header, cut into fixed columns and normalised, and leaves as one tab-separated text in a single
 * database call. Lines and fields are views into the file's bytes, so the byte array has to stay
 * alive and unchanged until the records have copied their values. Parsing errors travel as
 * ErroPreFatura up to ImportaPreFaturaEpson, which shows them. The tariff import chooses between
 * two layouts, and that choice decides the header, the table and the preview.
 */
#include "app/UMenuItensImportacoes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QVariant>
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "FuncaoGlobal/UVerAndamento.h"
#include "platform/ui/DialogHost.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/TrabalhadorFundo.h"
#include "platform/ui/Screen.h"

namespace {

const QString kInvalido = QStringLiteral("Arquivo inválido!");

// Compares plain bytes instead of calling std::isspace, so neither the locale nor accented bytes
// with a negative char value affect it. The line feed is not listed because the lines are already
// split at it.
bool espaco(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The field at the 1-based column with its length, trimmed.
std::string_view campoFixo(std::string_view linha, std::size_t coluna, std::size_t tamanho)
{
    // A short line is not an error here: a column past its end gives an empty field, and one that
    // starts inside it is cut at the end. In a line of 20 bytes, column 16 with length 14 yields
    // the last 5 bytes.
    if (coluna - 1 >= linha.size())
        return {};
    std::string_view campo = linha.substr(coluna - 1, tamanho);
    while (!campo.empty() && espaco(campo.front()))
        campo.remove_prefix(1);
    while (!campo.empty() && espaco(campo.back()))
        campo.remove_suffix(1);
    return campo;
}

QString textoArquivo(std::string_view bytes)
{
    // Latin-1 gives every byte a character, so even a damaged field can be quoted in an error
    // message.
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

// "1.234,56" (the file's thousands point and decimal comma) as "1234.56"; empty stays empty.
// The two signs are swapped and the thousands sign dropped in one pass over the text.
std::string valorDecimal(std::string_view texto, std::string_view fiscal)
{
    std::string numero;
    if (texto.empty())
        return numero;
    bool virgula = false;
    bool digito = false;
    // "1.234,56" is read as 1, the point skipped, 234, the comma turned into ".", then 56. Points
    // are accepted until the comma, a comma needs a digit before it and may occur once, and a
    // minus counts in first place alone.
    for (std::size_t i = 0; i < texto.size(); ++i) {
        const char c = texto[i];
        if (c >= '0' && c <= '9') {
            numero += c;
            digito = true;
        } else if (c == '.' && !virgula) {
            continue;
        } else if (c == ',' && !virgula && digito) {
            numero += '.';
            virgula = true;
        } else if (c == '-' && i == 0) {
            numero += c;
        } else {
            // Clearing the flag makes the test after the loop refuse the text, even when valid
            // digits came first, as in "12x".
            digito = false;
            break;
        }
    }
    // Also refuses a lone "-" and a text that ends in the comma, such as "12,". back() is reached
    // only when a digit was stored, so the text is not empty there.
    if (!digito || numero.back() == '.')
        throw ErroPreFatura(QStringLiteral("Ocorreu o seguinte erro ao importar o arquivo:\r") +
                            QStringLiteral("O valor \"%1\" da NF %2 não é um número.")
                                .arg(textoArquivo(texto), textoArquivo(fiscal)));
    return numero;
}

std::string valorInteiro(std::string_view texto, std::string_view fiscal)
{
    // Goes through the full decimal check first, then cuts the fraction without rounding: "12,9"
    // gives "12". An empty field stays empty.
    std::string numero = valorDecimal(texto, fiscal);
    const auto ponto = numero.find('.');
    if (ponto != std::string::npos)
        numero.resize(ponto);
    return numero;
}

RegistroPreFaturaEpson leRegistro(std::string_view linha)
{
    RegistroPreFaturaEpson r;
    // Kept as read, because the messages must quote the number the user can find in the file, not
    // the altered one below.
    const std::string_view numero = campoFixo(linha, 8, 7);
    r.fiscal = numero;
    // The first character is replaced, not prefixed, so the length is unchanged: "1234567" becomes
    // "0234567". The guard is needed because a blank field has no first character.
    if (!r.fiscal.empty())
        r.fiscal[0] = '0';
    // The length is that of the trimmed field, so a six-digit number padded with a blank is
    // refused. The exception ends the reading of the whole file.
    if (r.fiscal.size() != 7)
        throw ErroPreFatura(QStringLiteral("Foi encontrada inconsistência no registro da NF %1.\rA NF deve ter 7 dígitos!")
                                .arg(textoArquivo(numero)));
    // The first seven fields are 14 wide. Up to the freight, one column lies between neighbours:
    // 16 to 29, then 31 to 44. The weight ends at column 119 and the volume starts right at 120,
    // so these positions cannot be derived from a fixed step.
    r.valorNF = valorDecimal(campoFixo(linha, 16, 14), numero);
    r.adValor = valorDecimal(campoFixo(linha, 31, 14), numero);
    r.taxaEntrega = valorDecimal(campoFixo(linha, 46, 14), numero);
    r.redespacho = valorDecimal(campoFixo(linha, 61, 14), numero);
    r.outros = valorDecimal(campoFixo(linha, 76, 14), numero);
    r.frete = valorDecimal(campoFixo(linha, 91, 14), numero);
    r.pesoTotal = valorInteiro(campoFixo(linha, 106, 14), numero);
    r.volTotal = valorInteiro(campoFixo(linha, 120, 15), numero);
    r.totFrete = valorDecimal(campoFixo(linha, 136, 15), numero);
    return r;
}

bool contem(std::string_view linha, std::string_view trecho)
{
    return linha.find(trecho) != std::string_view::npos;
}

// The file's lines (the first `maximo` of them) as bytes, without their line ends; the fields
// read are digits and signs.
std::vector<std::string_view> linhasDoArquivo(const QByteArray& conteudo, std::size_t maximo = SIZE_MAX)
{
    std::vector<std::string_view> linhas;
    linhas.reserve(std::min(std::size_t(conteudo.count('\n')) + 1, maximo));
    std::string_view resto(conteudo.constData(), std::size_t(conteudo.size()));
    // A line feed at the very end adds no empty line, but blank lines in between are kept, so the
    // header lines stay at their fixed indexes.
    while (!resto.empty() && linhas.size() < maximo) {
        const auto fim = resto.find('\n');
        std::string_view linha = resto.substr(0, fim);
        if (!linha.empty() && linha.back() == '\r')
            linha.remove_suffix(1);
        linhas.push_back(linha);
        // Without a further line feed the rest must become empty: npos + 1 wraps to 0 and would
        // hand back the same text again.
        resto = fim == std::string_view::npos ? std::string_view() : resto.substr(fim + 1);
    }
    return linhas;
}

QString tituloPreFatura(const std::vector<std::string_view>& linhas)
{
    // The size is tested first, so the indexes 1 to 3 exist when they are read. The first line is
    // not checked.
    if (linhas.size() < 4 || !contem(linhas[1], "VENCIMENTO") || !contem(linhas[2], "KORVELTA") ||
        !contem(linhas[3], "N FISCAL"))
        throw ErroPreFatura(kInvalido);
    // Whether Qt offers this codec depends on how it was built. Latin-1 stands in for it and
    // differs only in the bytes 0x80 to 0x9F, so accented letters come out the same.
    QStringDecoder cp1252("Windows-1252");
    return cp1252.isValid() ? cp1252.decode(QByteArrayView(linhas[1].data(), qsizetype(linhas[1].size())))
                            : textoArquivo(linhas[1]);
}

}  // namespace

QString TituloPreFaturaEpson(const QByteArray& conteudo)
{
    // Four lines are enough for the header check and the title, so a caller can refuse a wrong
    // file before reading all of it.
    return tituloPreFatura(linhasDoArquivo(conteudo, 4));
}

PreFaturaEpson LePreFaturaEpson(const QByteArray& conteudo, std::atomic_int* linhasLidas)
{
    const std::vector<std::string_view> linhas = linhasDoArquivo(conteudo);
    PreFaturaEpson preFatura;
    preFatura.titulo = tituloPreFatura(linhas);
    preFatura.registros.reserve(linhas.size());
    // Records start at the fifth line, after the header that tituloPreFatura has checked.
    for (std::size_t i = 4; i < linhas.size(); ++i) {
        const std::string_view linha = linhas[i];
        // The counter is updated once every 1024 lines to keep the shared write rare; the first
        // time, at index 1024, it reports 1020.
        if (linhasLidas && (i & 0x3ff) == 0)
            *linhasLidas = int(i - 4);
        // A blank line holds no record.
        if (contem(linha, "TOTAL FRETE") || campoFixo(linha, 1, linha.size()).empty())
            continue;
        preFatura.registros.push_back(leRegistro(linha));
    }
    // The final count covers skipped lines too, so it can be higher than the number of records.
    if (linhasLidas)
        *linhasLidas = int(linhas.size() > 4 ? linhas.size() - 4 : 0);
    return preFatura;
}

QByteArray RegistrosPreFaturaTexto(const std::vector<RegistroPreFaturaEpson>& registros)
{
    QByteArray texto;
    texto.reserve(qsizetype(registros.size()) * 90);
    for (const RegistroPreFaturaEpson& r : registros) {
        // The number's own characters cannot hold a tab or a line break; the NF's are replaced.
        for (const char c : r.fiscal)
            texto += (c == '\t' || c == '\n' || c == '\\') ? ' ' : c;
        // The columns carry no names, so this order, after the NF, is what identifies them to the
        // database function and must change together with it. An empty value still writes its tab,
        // which keeps ten columns in every row.
        for (const std::string* campo : {&r.valorNF, &r.adValor, &r.taxaEntrega, &r.redespacho, &r.outros, &r.frete,
                                          &r.pesoTotal, &r.volTotal, &r.totFrete}) {
            texto += '\t';
            texto.append(campo->data(), qsizetype(campo->size()));
        }
        texto += '\n';
    }
    return texto;
}

bool ImportaPreFaturaEpson(QWidget* dono)
{
    CursorEspera espera;
    const QString arquivo = korv::ui::DialogHost::openFileName(
        dono, QStringLiteral("Importação de Pré-Fatura Epson"),
        LeIni(QStringLiteral("CAMINHOS"), QStringLiteral("PREFATURA_EPSON"), QDir::homePath()),
        QStringLiteral("Arquivos de Envio (*.env);;Arquivos de Texto (*.txt);;Todos os Arquivos (*)"));
    if (arquivo.isEmpty())
        return false;
    // The progress window closes with the import and is deleted by the event loop.
    TFVerAndamento* andamento = nullptr;
    // Takes the pointer by reference because the window is created later. It runs on every way
    // out, and finds null when the import ended before there was a window.
    const auto fechaAndamento = qScopeGuard([&andamento] {
        if (andamento) {
            andamento->hide();
            andamento->deleteLater();
        }
    });
    try {
        QFile entrada(arquivo);
        if (!entrada.open(QIODevice::ReadOnly))
            throw ErroPreFatura(QStringLiteral("Ocorreu o seguinte erro ao importar o arquivo:\r") + entrada.errorString());
        const QByteArray conteudo = entrada.readAll();
        entrada.close();

        // The title is worked out before the constructor runs, so a file with a wrong header
        // raises its error without a window appearing.
        andamento = new TFVerAndamento(dono, TituloPreFaturaEpson(conteudo), false);
        // A first estimate from the line feeds less the four header lines, held at 0 for very
        // short files; the number of records replaces it after the reading.
        andamento->setMaximum(qMax(int(conteudo.count('\n')) - 4, 0));
        // The lines are read and converted on the background worker; the window follows them.
        PreFaturaEpson preFatura;
        // Atomic because the worker writes it while the progress callback reads it. Both lambdas
        // refer to locals of this block, so the call must not return before the work is done.
        std::atomic_int lidas{0};
        korv::ui::runOnBackgroundWorker([&] { preFatura = LePreFaturaEpson(conteudo, &lidas); },
                                        [&] { andamento->setValue(lidas); });

        const int total = int(preFatura.registros.size());
        andamento->setMaximum(total);
        andamento->setValue(0);
        andamento->setLabelText(QStringLiteral("Excluindo dados da tabela auxiliar... %1").arg(total));
        andamento->setLabelText(QStringLiteral("Importando dados para tabela auxiliar..."));
        // Emptying and filling the table is one statement: a failure leaves the last import.
        ConsultaValor(QStringLiteral("select dbo.stored_iae_epson(:registros)"),
                      {QString::fromLatin1(RegistrosPreFaturaTexto(preFatura.registros))});
        andamento->setValue(total);
        andamento->setLabelText(QStringLiteral("Pronto."));
    } catch (const ErroPreFatura& erro) {
        // These errors already carry their complete text; the other exceptions below get the
        // introductory sentence added.
        MensagemTitulo(dono, erro.texto(), QStringLiteral("Korvelta"), MB_ICONERROR);
        return false;
    } catch (const std::exception& erro) {
        MensagemTitulo(dono,
                       QStringLiteral("Ocorreu o seguinte erro ao importar o arquivo:\r") + QString::fromUtf8(erro.what()),
                       QStringLiteral("Korvelta"), MB_ICONERROR);
        return false;
    }
    // The guard acts when the function returns, which is after the report screen has been opened,
    // so the window is hidden here to keep it out of the way.
    if (andamento)
        andamento->hide();
    AbreFormularioPorNome(QStringLiteral("TFRelPreFatEpson"), true);
    return true;
}

void ImportaTarifaEstatica(QWidget* dono)
{
    const QString arquivo = korv::ui::DialogHost::openFileName(dono, QStringLiteral("Importação de Tarifa"), {},
                                                               QStringLiteral("Arquivos do Excel (*.xls *.xlsx)"));
    if (arquivo.isEmpty())
        return;
    FDMDataBase->qry->close();
    const bool faixasFixas =
        MensagemTitulo(dono,
                       // clang-format off
                       QStringLiteral("A tarifa a ser importada está no modelo formalizado\r[ 0 à 25 , 26 à 50 , 51 à 300, 301 à 500, 501 à 1000, 1001 à 99999 ]?"),
                       // clang-format on
                       QStringLiteral("Korvelta"), MB_YESNO | MB_ICONQUESTION) == IDYES;
    // Tables in pg_temp belong to one database session, so this preparation, the load and the
    // later preview have to use the same connection.
    ConsultaValor(QStringLiteral("select dbo.stored_importa_tarifas_prepara_tabelas(0)"));
    // The expected header is the captions joined without separators. The last argument is one less
    // than their number, 16 for seventeen and 6 for seven, so a changed layout needs both
    // adjusted.
    const bool lida =
        faixasFixas
            ? ImportaPlanilhaExcel(arquivo,
                                   // clang-format off
                                   QStringLiteral("SIG_ORIGEMSIG_DESTINOTX_MINIMADE_0_25DE_26_50DE_51_300DE_301_500DE_501_1000DE_1001_99EXCED_KILODESC_FAIXADESC_ADVALOREMDESC_TOTALDESCONTOVALOR_FIXOLOCALIZACAOVL_SEDEX"),
                                   // clang-format on
                                   QStringLiteral("pg_temp.tarimporta"), dono, *FDMDataBase->ADODatabase, 16)
            : ImportaPlanilhaExcel(arquivo,
                                   QStringLiteral("SIG_ORIGEMSIG_DESTINOTX_MINIMAPESO_DEPESO_ATEVALORTX_MINIMA_PESO"),
                                   // Its seven columns: a header with empty cells is refused.
                                   QStringLiteral("pg_temp.tarimporta_fxpeso"), dono, *FDMDataBase->ADODatabase, 6);
    if (!lida) {
        // The same function is called with 1 after a failed load, and no preview is opened.
        ConsultaValor(QStringLiteral("select dbo.stored_importa_tarifas_prepara_tabelas(1)"));
        return;
    }
    if (faixasFixas) {
        AbreFormularioPorNome(QStringLiteral("TFImportaTarifa"), true);
        return;
    }
    // The free-band preview: the screen's own instance, marked and pointed at the other table.
    QWidget* tela = korv::ui::FormRegistry::create(QStringLiteral("TFImportaTarifa"));
    if (!tela) {
        MensagemSistema(dono, korv::ui::FormRegistry::unavailableMessage(QStringLiteral("TFImportaTarifa")),
                        MB_ICONINFORMATION);
        return;
    }
    tela->setProperty("tag", 1);
    // Must be set before the screen is shown. PostgreSQL folds the unquoted name to lower case and
    // looks in the session's temporary schema first, so this reads the pg_temp.tarimporta_fxpeso
    // filled above.
    tela->setProperty("SqlVisualiza", QStringLiteral("SELECT * FROM TARIMPORTA_FXPESO"));
    korv::ui::showScreen(tela, true);
}
