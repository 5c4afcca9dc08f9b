/*
 * Reads a carrier's invoice text, stages its waybills in the database under a session and then
 * registers the invoice header. Importa drives the run: it feeds each line to the ProcessaLinha of
 * the carrier's class, which calls SetAwb for each waybill it accepts, and calls setFatura only
 * once at least one was staged. A file without waybills, or an exception, discards what the
 * session staged. After a successful run the staged rows and the flag table remain; Encerra drops
 * the table. The same connection has to serve the whole run, because that table is temporary.
 */
#include "payables/modelo/UImportaFaturaCia.h"

#include <QFile>

#include "platform/db/Dataset.h"
#include "platform/office/Codificacao.h"

using korv::db::Currency;
using korv::db::Dataset;

// --- Lines and values ------------------------------------------------------------------------------

FonteLinhasFatura::FonteLinhasFatura(const QByteArray& conteudo)
{
    // Decoded from Windows-1252 before splitting, so accented headings can be compared as text
    // later on.
    m_linhas = korv::office::DeWindows1252(conteudo).split(QLatin1Char('\n'));
    // Splitting at the line feed leaves the carriage return of Windows line ends on each line;
    // left there, it would break exact comparisons such as the "AWB Billing" one.
    for (QString& linha : m_linhas)
        if (linha.endsWith(QLatin1Char('\r')))
            linha.chop(1);
    // A file that ends in a line break yields one empty last element, which is no line of the
    // file. Blank lines further up stay, so line numbers match the file.
    if (!m_linhas.isEmpty() && m_linhas.last().isEmpty())
        m_linhas.removeLast();
}

FonteLinhasFatura FonteLinhasFatura::DoArquivo(const QString& caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw EImportacaoFaturaCia(QStringLiteral("Não foi possível abrir o arquivo %1.").arg(caminho));
    return FonteLinhasFatura(arquivo.readAll());
}

bool FonteLinhasFatura::Proxima(QString& linha)
{
    if (m_lidas >= m_linhas.size())
        return false;
    // m_lidas is both the index of the next line and the count of lines handed out, so the hook
    // gets 1 for the first line.
    linha = m_linhas.at(m_lidas++);
    if (avancou)
        avancou(m_lidas);
    return true;
}

std::optional<Currency> ValorFaturaCia(QString texto)
{
    // "1234,56" becomes "1234.56". "1.234,56" ends up with two dots and is refused below, so
    // callers whose files group thousands remove the dots first.
    texto = texto.trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
    if (texto.isEmpty() || texto.count(QLatin1Char('.')) > 1)
        return std::nullopt;
    // Held in a variable because the pointer passed on must stay valid during the call.
    const QByteArray bytes = texto.toLatin1();
    return Currency::fromSqlText(bytes.constData(), int(bytes.size()));
}

QDate DataFaturaCia(const QString& texto)
{
    // Only the first ten characters count, so a whole line can be passed to learn whether it
    // starts with a date. Other text gives an invalid QDate, not an error.
    return QDate::fromString(texto.left(10), QStringLiteral("dd/MM/yyyy"));
}

namespace {

// Fields split at every blank (or separator): empty fields between two are kept, an empty
// remainder after the last is dropped.
QStringList camposFaturaCia(const QString& linha, QChar separador)
{
    QStringList campos = linha.split(separador);
    // Drops one empty field only: "a b " gives two fields, but with two trailing blanks an empty
    // third one stays. A line that is empty altogether keeps its single empty field.
    if (campos.size() > 1 && campos.last().isEmpty())
        campos.removeLast();
    return campos;
}

QString semAspas(QString linha)
{
    // Each end is handled on its own, so a quote on one side only is removed too; quotes inside
    // the line stay.
    if (linha.startsWith(QLatin1Char('"')))
        linha.remove(0, 1);
    if (linha.endsWith(QLatin1Char('"')))
        linha.chop(1);
    return linha;
}

// Returns the exception instead of throwing it, so the throw stays visible at the caller and ends
// the path there.
EImportacaoFaturaCia linhaInvalida(const FonteLinhasFatura& fonte, const QString& motivo)
{
    return EImportacaoFaturaCia(QStringLiteral("Linha %1 do arquivo: %2").arg(fonte.Lidas()).arg(motivo));
}

// For formats where a line without a proper date is an error; GOL and TAM use DataFaturaCia
// directly to pass over such lines.
QDate dataObrigatoria(const QString& texto, const FonteLinhasFatura& fonte)
{
    const QDate data = DataFaturaCia(texto.trimmed());
    if (!data.isValid())
        throw linhaInvalida(fonte, QStringLiteral("'%1' não é uma data válida.").arg(texto.trimmed()));
    return data;
}

Currency valorObrigatorio(const QString& texto, const FonteLinhasFatura& fonte)
{
    const std::optional<Currency> valor = ValorFaturaCia(texto);
    if (!valor)
        throw linhaInvalida(fonte, QStringLiteral("'%1' não é um valor válido.").arg(texto.trimmed()));
    return *valor;
}

}  // namespace

// --- Staging ----------------------------------------------------------------------------------------

TImportaFaturaCia::TImportaFaturaCia(korv::db::Connection* conexao, QString sessao)
    : m_conexao(conexao), m_sessao(std::move(sessao))
{
}

// The code is trimmed and uppercased first, so " gol " finds the GOL reader. An unknown carrier
// gives a null pointer, which the caller has to test.
std::unique_ptr<TImportaFaturaCia> TImportaFaturaCia::Cria(const QString& transportadora, korv::db::Connection* conexao,
                                                           const QString& sessao)
{
    const QString cia = transportadora.trimmed().toUpper();
    if (cia == QLatin1String("GOL"))
        return std::make_unique<TImportaFaturaCiaGol>(conexao, sessao);
    if (cia == QLatin1String("VRG"))
        return std::make_unique<TImportaFaturaCiaVarig>(conexao, sessao);
    if (cia == QLatin1String("WZT"))
        return std::make_unique<TImportaFaturaCiaWZT>(conexao, sessao);
    if (cia == QLatin1String("TAM"))
        return std::make_unique<TImportaFaturaCiaTam>(conexao, sessao);
    return nullptr;
}

void TImportaFaturaCia::setFatura(const CabecalhoFaturaCia& cabecalho)
{
    bool inteiro = false;
    // Converted before any member or table changes, so a bad number leaves the object as it was.
    // The database gets the number, the report heading the text.
    const qint64 numero = cabecalho.fatura.trimmed().toLongLong(&inteiro);
    if (!inteiro)
        throw EImportacaoFaturaCia(QStringLiteral("'%1' não é um número de fatura válido.").arg(cabecalho.fatura.trimmed()));
    m_transportadora = cabecalho.transportadora.trimmed().toUpper();
    m_fatura = cabecalho.fatura.trimmed();
    m_temFatura = true;
    // While it exists the waybill keeps its specific tariff when it changes.
    m_conexao->execute(QStringLiteral("create temp table if not exists impfatciaflag as select 1 as campo"));
    // A valid date with a null QTime makes a QDateTime at midnight.
    m_conexao->execute(QStringLiteral("select dbo.stored_importa_fatura_cia(:s, :c, :f, :i, :fim, :e, :v)"),
                       {m_sessao, m_transportadora, numero, QDateTime(cabecalho.periodoInicio, QTime()),
                        QDateTime(cabecalho.periodoFim, QTime()), QDateTime(cabecalho.emissao, QTime()),
                        QDateTime(cabecalho.vencimento, QTime())});
}

void TImportaFaturaCia::SetAwb(const QDate& data, const QString& awb, const QString& origem, const QString& destino,
                               Currency valor, const QString& letra)
{
    // Importa and GeraPlanilhaConferencia look at this flag to tell whether the file held any
    // waybill.
    m_temAwb = true;
    ++m_awbs;
    m_conexao->execute(QStringLiteral("select dbo.stored_importa_fatura_cia_item(:s, :d, :a, :o, :de, :v, :l)"),
                       {m_sessao, QDateTime(data, QTime()), awb, origem, destino, QVariant::fromValue(valor), letra.left(1)});
}

QStringList TImportaFaturaCia::LinhasPlanilhaConferencia() const
{
    return {QStringLiteral("sessao=") + m_sessao,
            QStringLiteral("head=Planilha de Conferência de Faturas %1- Fatura Nº:%2").arg(m_transportadora, m_fatura),
            QStringLiteral("idrelatorio=%1").arg(kRelatorioConferenciaFaturaCia)};
}

// Creates no sheet: it answers which of the two required calls is missing, setFatura first, or an
// empty string when both were made.
QString TImportaFaturaCia::GeraPlanilhaConferencia()
{
    if (!m_temFatura)
        return QStringLiteral("Método setFatura() não chamado!");
    if (!m_temAwb)
        return QStringLiteral("Método SetAwb() não chamado!");
    return {};
}

void TImportaFaturaCia::LeArquivoFaturaCia(FonteLinhasFatura& fonte)
{
    QString linha;
    // ProcessaLinha may itself read on from the source, as the VRG and TAM readers do for a block;
    // this loop then resumes after the lines they took.
    while (fonte.Proxima(linha))
        ProcessaLinha(linha, fonte);
}

QString TImportaFaturaCia::ConfereCabecalho(const CabecalhoFaturaCia& cabecalho)
{
    if (cabecalho.transportadora.trimmed().isEmpty())
        return QStringLiteral("Informe a Transportadora!");
    if (cabecalho.fatura.trimmed().isEmpty())
        return QStringLiteral("Informe a Fatura!");
    // Covers all four dates with one message, so the text does not tell which one is invalid.
    for (const QDate& data : {cabecalho.periodoInicio, cabecalho.periodoFim, cabecalho.emissao, cabecalho.vencimento})
        if (!data.isValid())
            return QStringLiteral("Informe os Períodos!");
    bool inteiro = false;
    // The same test as in setFatura, made here so that a bad number can be reported before the
    // file is read.
    cabecalho.fatura.trimmed().toLongLong(&inteiro);
    if (!inteiro)
        return QStringLiteral("'%1' não é um número de fatura válido.").arg(cabecalho.fatura.trimmed());
    return {};
}

bool TImportaFaturaCia::Importa(FonteLinhasFatura& fonte, const CabecalhoFaturaCia& cabecalho)
{
    try {
        // The items are staged before the header, so a number refused by setFatura is noticed only
        // now and the catch has to remove them.
        LeArquivoFaturaCia(fonte);
        if (!m_temAwb) {
            // False tells the caller that the file was read without finding a waybill; errors
            // leave as exceptions instead.
            DescartaEncenado();
            return false;
        }
        setFatura(cabecalho);
    } catch (...) {
        // Removes the partial staging before the original exception goes on to the caller.
        DescartaEncenado();
        throw;
    }
    return true;
}

void TImportaFaturaCia::Encerra()
{
    // Leaves the staged rows alone, unlike DescartaEncenado.
    m_conexao->execute(QStringLiteral("drop table if exists pg_temp.impfatciaflag"));
}

void TImportaFaturaCia::DescartaEncenado()
{
    // Limited to this session, so rows staged under other sessions stay.
    m_conexao->execute(QStringLiteral("delete from tempdb.importafatcia where session = :s"), {m_sessao});
    // The table may not exist yet, as when a line fails before setFatura is reached.
    m_conexao->execute(QStringLiteral("drop table if exists pg_temp.impfatciaflag"));
}

QString TImportaFaturaCia::VerificaAwb(const QString& transportadora, const QStringList& candidatos, const QString& origem,
                                       const QString& destino, const QString& dataTexto)
{
    // Every candidate in one round trip: the first that names exactly one waybill.
    return m_conexao
        ->queryValue(QStringLiteral("select dbo.importa_fatura_cia_primeiro_awb(:s, :c, string_to_array(:a, '|'), :o, :d, :dt)"),
                     {m_sessao, transportadora, candidatos.join(QLatin1Char('|')), origem, destino, dataTexto})
        .toString()
        .trimmed();
}

// --- GOL -----------------------------------------------------------------------------------------------

QStringList TImportaFaturaCiaGol::CandidatosAwb(qint64 serial)
{
    // Serial 12345 becomes "012345" for the first candidate, "127012345", and is then padded to
    // "0012345" for the others: "12730012345", "0420012345", "04230012345" and "0012345". The
    // order matters, as the lookup takes the first match and ProcessaLinha falls back on index 3.
    QString t = QString::number(serial);
    if (t.size() < 7)
        t.prepend(QLatin1Char('0'));
    QStringList candidatos{QStringLiteral("127") + t};
    if (t.size() < 8)
        t = t.rightJustified(7, QLatin1Char('0'));
    candidatos << QStringLiteral("1273") + t << QStringLiteral("042") + t << QStringLiteral("0423") + t << t;
    return candidatos;
}

// Falls back on the given text unless exactly one code is found. Only a found code is cached, so
// the others are queried again on each use.
QString TImportaFaturaCiaGol::siglaDaVia(const QString& via)
{
    if (const auto achada = m_vias.constFind(via); achada != m_vias.constEnd())
        return *achada;
    Dataset siglas(m_conexao, QStringLiteral("select distinct sig_siglaaerea from dbo.malha_aerea_via_siglaerea where sig_via = :v"));
    siglas.setParamValues({via});
    siglas.open();
    if (siglas.recordCount() != 1)
        return via;
    const QString sigla = siglas.field(0).asString().trimmed();
    m_vias.insert(via, sigla);
    return sigla;
}

void TImportaFaturaCiaGol::ProcessaLinha(const QString& bruta, FonteLinhasFatura&)
{
    const QString linha = semAspas(bruta);
    // Headings, totals and other text are passed over here: a waybill line has more than 19
    // characters and starts with a date.
    if (linha.trimmed().isEmpty() || linha.size() <= 19 || !DataFaturaCia(linha).isValid())
        return;
    const QStringList campos = camposFaturaCia(linha, QLatin1Char(' '));
    if (campos.size() < 4)
        return;
    bool inteiro = false;
    // Skips the first character and takes up to nine after it, so "A12345678" gives 12345678.
    const qint64 serial = campos.at(1).mid(1, 9).toLongLong(&inteiro);
    // Such a line is reported through the hook and skipped, and the import goes on, while an
    // unreadable value further down aborts it.
    if (!inteiro) {
        if (aviso)
            aviso(QStringLiteral("Não foi possível definir o número do AWB.\nPor favor verifique se o arquivo está formatado corretamente."));
        return;
    }
    const QString rota = campos.at(2);
    // The route holds the origin in its first three characters, then one separator: "GRU-POA"
    // gives "GRU" and "POA".
    const QString origem = siglaDaVia(rota.left(3));
    const QString destino = siglaDaVia(rota.mid(4, 7));
    QString textoValor = campos.last();
    // "(1.234,56)" becomes "1234,56": the dots would make ValorFaturaCia refuse it, and the
    // parentheses go without giving a sign.
    textoValor.remove(QLatin1Char('.')).remove(QLatin1Char('(')).remove(QLatin1Char(')'));
    const std::optional<Currency> valor = ValorFaturaCia(textoValor);
    if (!valor)
        throw EImportacaoFaturaCia(QStringLiteral("'%1' não é um valor válido.").arg(campos.last()));
    const QStringList candidatos = CandidatosAwb(serial);
    QString awb = VerificaAwb(QStringLiteral("GOL"), candidatos, origem, destino, campos.at(0));
    // With no match the line is still staged, under the "0423" form of the number.
    if (awb.isEmpty())
        awb = candidatos.at(3);
    SetAwb(DataFaturaCia(campos.at(0)), awb, origem, destino, *valor, QStringLiteral("R"));
}

// --- VRG -----------------------------------------------------------------------------------------------

void TImportaFaturaCiaVarig::ProcessaLinha(const QString& linha, FonteLinhasFatura& fonte)
{
    // Lines outside the block are ignored; from this heading on, the loop below takes the lines
    // from the source itself.
    if (linha != QLatin1String("AWB Billing"))
        return;
    QString item;
    while (fonte.Proxima(item)) {
        // Tested before the length, since a total line shorter than 333 characters would otherwise
        // be refused as a waybill.
        if (item.left(12) == QLatin1String("Total       "))
            return;
        // The value field starts at offset 321 and is 12 long, so it ends exactly at 333.
        if (item.size() < 333)
            throw linhaInvalida(fonte, QStringLiteral("a linha do AWB tem %1 caracteres; são esperados 333.").arg(item.size()));
        const QDate data = dataObrigatoria(item.mid(13, 10), fonte);
        const QString rota = item.mid(47, 7);
        QString textoValor = item.mid(321, 12).trimmed();
        const int ponto = textoValor.indexOf(QLatin1Char('.'));
        if (ponto >= 0)
            textoValor[ponto] = QLatin1Char(',');
        // The whole seven-character route goes in as both origin and destination, and the letter
        // is the first character of the waybill field.
        SetAwb(data, item.left(12), rota, rota, valorObrigatorio(textoValor, fonte), item.left(1));
    }
    // Reached when the file ends inside the block; under Importa the items already staged are then
    // discarded.
    throw linhaInvalida(fonte, QStringLiteral("o bloco \"AWB Billing\" não termina na linha \"Total\"."));
}

// --- WZT -----------------------------------------------------------------------------------------------

QString TImportaFaturaCiaWZT::siglaDaCidade(const QString& cidade)
{
    if (const auto achada = m_cidades.constFind(cidade); achada != m_cidades.constEnd())
        return *achada;
    // The second query runs only if the first does not give exactly one code that is not blank.
    for (const QString& sql : {QStringLiteral("select distinct sig_competencia from dbo.siglaaerea where nome = :cidade"),
                               QStringLiteral("select sig_siglaaerea from dbo.cidade where descricao = :cidade")}) {
        Dataset siglas(m_conexao, sql);
        siglas.setParamValues({cidade});
        siglas.open();
        if (siglas.recordCount() == 1 && !siglas.field(0).asString().trimmed().isEmpty()) {
            const QString sigla = siglas.field(0).asString().trimmed();
            m_cidades.insert(cidade, sigla);
            return sigla;
        }
    }
    // An empty code is not cached and does not stop the import; the waybill is staged without that
    // airport.
    return {};
}

void TImportaFaturaCiaWZT::ProcessaLinha(const QString& bruta, FonteLinhasFatura& fonte)
{
    const QStringList campos = semAspas(bruta).split(QLatin1Char(';'));
    // No line is passed over in this format: a blank one splits into a single field and is refused
    // here.
    if (campos.size() < 5)
        throw linhaInvalida(fonte, QStringLiteral("são esperados 5 campos separados por \";\"."));
    const QDate data = dataObrigatoria(campos.at(0), fonte);
    bool inteiro = false;
    const qint64 serial = campos.at(1).trimmed().toLongLong(&inteiro);
    if (!inteiro)
        throw linhaInvalida(fonte, QStringLiteral("'%1' não é um número de AWB.").arg(campos.at(1)));
    const QString origem = siglaDaCidade(campos.at(2).trimmed());
    const QString destino = siglaDaCidade(campos.at(3).trimmed());
    const Currency valor = valorObrigatorio(campos.at(4), fonte);
    QString awb = VerificaAwb(QStringLiteral("WZT"), {QString::number(serial)}, origem, destino, campos.at(0));
    // The fallback goes through the converted number, so leading zeros are lost: "00123456" is
    // staged as "123456".
    if (awb.isEmpty())
        awb = QString::number(serial);
    SetAwb(data, awb, origem, destino, valor, QStringLiteral("R"));
}

// --- TAM -----------------------------------------------------------------------------------------------

void TImportaFaturaCiaTam::ProcessaLinha(const QString& linha, FonteLinhasFatura& fonte)
{
    // Position of the route counted from 1; the heading with the extra "Número Fiscal" column
    // moves it one place to the right.
    int campoRota = 0;
    if (linha.left(24) == QLatin1String("Data Documento Orig/Dest"))
        campoRota = 3;
    else if (linha.left(38) == QStringLiteral("Data Documento Número Fiscal Orig/Dest"))
        campoRota = 4;
    else
        return;
    // The value stands five fields after the route, at position 8 or 9 depending on the heading.
    const int campoValor = campoRota + 5;
    QString item;
    // A blank line or the end of the file closes the block; another heading later in the file is
    // then picked up by the outer loop.
    while (fonte.Proxima(item) && !item.trimmed().isEmpty()) {
        if (!DataFaturaCia(item).isValid())
            continue;
        // Each blank splits, so two in a row leave an empty field that counts as a position.
        QStringList campos = item.split(QLatin1Char(' '));
        for (QString& campo : campos)
            campo = campo.trimmed();
        if (campos.size() < campoValor)
            throw linhaInvalida(fonte, QStringLiteral("são esperados %1 campos.").arg(campoValor));
        QString textoValor = campos.at(campoValor - 1);
        textoValor.remove(QLatin1Char('.'));
        const std::optional<Currency> valor = ValorFaturaCia(textoValor);
        // Unreadable, zero and negative values are skipped without an error, before the database
        // is asked for the number.
        if (!valor || *valor <= Currency())
            continue;
        const QString awb =
            m_conexao->queryValue(QStringLiteral("select dbo.definenrawbtam(:awb)"), {campos.at(1)}).toString().trimmed();
        const QString rota = campos.at(campoRota - 1);
        // "GRU/POA" has its slash at 3, so the destination is "POA"; a route without a slash is
        // staged with an empty destination.
        const int barra = rota.indexOf(QLatin1Char('/'));
        SetAwb(DataFaturaCia(item), awb, rota.left(3), barra < 0 ? QString() : rota.mid(barra + 1, 3), *valor,
               QStringLiteral("A"));
    }
}
