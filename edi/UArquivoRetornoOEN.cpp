/*
 * Builds a client's OEN return file from a layout model kept in the database and the rows of that
 * model's query. GeraArquivoOEN loads the model, runs the query, matches the elements to the
 * result's columns once through Prepara, draws the lote and lets Renderizador turn rows into
 * lines: the header from the first row, details row by row, the footer from the last. Query, lote
 * and file share one transaction, committed after the file is complete. The result's situacao
 * tells how the run ended, and a CONEMB file for the same period can follow a successful one.
 */
#include "edi/UArquivoRetornoOEN.h"

#include <libpq-fe.h>

#include <QDir>
#include <limits>
#include <memory>

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "edi/UArquivoEDI.h"
#include "edi/UCamposEDI.h"
#include "edi/UConemb.h"
#include "platform/db/Connection.h"

namespace {

const QString kQtdeRegistros = QStringLiteral("Qtde Registros");
const QString kPreenchimento = QStringLiteral("Preenchimento");
const QString kNumeroLote = QStringLiteral("Nº do lote");
const QString kDataCriacao = QStringLiteral("Dt.Criação");

enum class Especial { Nenhum, QtdeRegistros, Preenchimento, NumeroLote, DataCriacao };

// Tells which header and footer elements are filled by the program instead of a query column. In a
// detail ("D") a field with one of these names stays an ordinary column. Surrounding single quotes
// are dropped before the comparison, so 'Nº do lote' and Nº do lote match alike, and the size test
// keeps a lone quote from counting as a pair. The match is exact, case included.
Especial ElementoEspecial(const QString& campo, const QString& tpReg)
{
    if (tpReg == QLatin1String("D"))
        return Especial::Nenhum;
    QString nome = campo;
    if (nome.size() >= 2 && nome.startsWith(QLatin1Char('\'')) && nome.endsWith(QLatin1Char('\'')))
        nome = nome.mid(1, nome.size() - 2);
    if (nome == kQtdeRegistros)
        return Especial::QtdeRegistros;
    if (nome == kPreenchimento)
        return Especial::Preenchimento;
    if (nome == kNumeroLote)
        return Especial::NumeroLote;
    if (nome == kDataCriacao)
        return Especial::DataCriacao;
    return Especial::Nenhum;
}

// An element prepared once per run: its column and, for a calculated one, the statuses whose
// expression replaces it.
struct ElementoPreparado {
    QString campo;
    int largura = 0;
    QString mascara;
    TipoMascara tipoMascara = TipoMascara::Texto;
    Especial especial = Especial::Nenhum;
    int coluna = -1;
    int colunaCalculada = -1;
    QList<TStatusOEN> calculos;
    // The two mask objects are built only for elements that need them, once per run rather than
    // once per row; otherwise the pointers stay null.
    std::shared_ptr<const TMascaraData> mascaraData;
    std::shared_ptr<const TMascaraNumero> mascaraNumero;
};

// Compares without case because PostgreSQL folds unquoted column names to lower case, while the
// model may write them in capitals. With duplicate names the first column wins.
int ColunaPorNome(PGresult* r, const QString& nome)
{
    for (int i = 0; i < PQnfields(r); ++i)
        if (QString::fromUtf8(PQfname(r, i)).compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Runs before the lote is drawn, so a bad width ends the run without using a number. A missing
// column is accepted here as -1, because a calculated column may stand in for it; MontaCampoOEN
// throws when a row really needs it.
QList<ElementoPreparado> Prepara(const QList<TElementoOEN>& elementos, const char* tpReg, const TModeloOEN& modelo,
                                 PGresult* r)
{
    QList<ElementoPreparado> preparados;
    for (const TElementoOEN& e : elementos) {
        ElementoPreparado p;
        p.campo = e.campo;
        bool ok = false;
        p.largura = e.tamanho.trimmed().toInt(&ok);
        if (!ok || p.largura < 0)
            throw EErroCampoEDI(
                QStringLiteral("O tamanho do campo %1 não é um número inteiro: \"%2\".").arg(e.campo, e.tamanho));
        p.mascara = e.formato;
        p.tipoMascara = ClassificaMascara(e.formato);
        p.especial = ElementoEspecial(e.campo, QLatin1String(tpReg));
        // Dt.Criação is formatted as a date whatever its mask was classified as, so it needs
        // mascaraData too; MontaCampoOEN dereferences it without a test.
        if (p.tipoMascara == TipoMascara::DataHora || p.especial == Especial::DataCriacao)
            p.mascaraData = std::make_shared<TMascaraData>(e.formato);
        if (p.tipoMascara == TipoMascara::Numero0)
            p.mascaraNumero = std::make_shared<TMascaraNumero>(e.formato);
        if (p.especial == Especial::Nenhum) {
            p.coluna = ColunaPorNome(r, e.campo);
            // A tipo starting with CALCFIELD serves both as the name of the alternative column and
            // as the key that links the model's statuses to it.
            if (e.tipo.startsWith(QLatin1String("CALCFIELD"))) {
                p.colunaCalculada = ColunaPorNome(r, e.tipo);
                for (const TStatusOEN& s : modelo.status)
                    if (s.elemento == e.tipo)
                        p.calculos.append(s);
            }
        }
        preparados.append(p);
    }
    return preparados;
}

bool ValorVazio(const char* v, int tamanho)
{
    return tamanho == 0 || (tamanho == 1 && v[0] == ' ');
}

// Turns result rows into lines. It holds the PGresult without owning it, so the result must
// outlive it. The status column is looked up once and is -1 when the query has none, which
// switches the calculated columns off.
class Renderizador {
public:
    Renderizador(PGresult* r, const TModeloOEN& modelo, int lote, const QDateTime& agora)
        : m_r(r), m_delimitador(modelo.usaDelimitador ? modelo.delimitador : QString()), m_lote(lote),
          m_agora(agora), m_colunaStatus(ColunaPorNome(r, QStringLiteral("OEN_STATUS")))
    {
    }

    QString Linha(const QList<ElementoPreparado>& elementos, int linha) const
    {
        QString saida;
        for (const ElementoPreparado& e : elementos)
            saida += AplicaDelimitador(MontaCampoOEN(e, linha), m_delimitador);
        return saida;
    }

private:
    QString MontaCampoOEN(const ElementoPreparado& e, int linha) const
    {
        switch (e.especial) {
        case Especial::QtdeRegistros:
            return AlinhaTexto(QString::number(PQntuples(m_r)), e.largura, QStringLiteral("0"), false);
        case Especial::Preenchimento:
            // The mask only chooses the filler: a 9 gives zeros, otherwise an X gives blanks, so
            // width 5 with mask 9(5) gives 00000. Other masks give an empty text, to which Linha
            // still adds the delimiter.
            if (e.mascara.contains(QLatin1Char('9')))
                return QString(e.largura, QLatin1Char('0'));
            if (e.mascara.contains(QLatin1Char('X')))
                return QString(e.largura, QLatin1Char(' '));
            return {};
        case Especial::NumeroLote:
            return AlinhaTexto(QString::number(m_lote), e.largura, QStringLiteral("0"), false);
        case Especial::DataCriacao:
            return AlinhaTexto(e.mascaraData->Formata(m_agora.date(), m_agora.time()), e.largura, QStringLiteral(" "),
                               true);
        case Especial::Nenhum:
            break;
        }
        const int coluna = ColunaDaLinha(e, linha);
        if (coluna < 0)
            throw EErroCampoEDI(QStringLiteral("O campo %1 não está na consulta do modelo.").arg(e.campo));
        const bool nulo = PQgetisnull(m_r, linha, coluna);
        const char* bruto = PQgetvalue(m_r, linha, coluna);
        const int tamanho = PQgetlength(m_r, linha, coluna);
        if (e.tipoMascara == TipoMascara::DataHora) {
            // A missing date fills its width with blanks and skips the parser; a value that cannot
            // be read as a date ends the whole run.
            if (nulo || ValorVazio(bruto, tamanho))
                return QString(e.largura, QLatin1Char(' '));
            QDate data;
            QTime hora;
            if (!LeMomentoBanco(bruto, tamanho, data, hora))
                throw EErroCampoEDI(QStringLiteral("O campo %1 não tem uma data válida: %2")
                                        .arg(e.campo, QString::fromUtf8(bruto, tamanho)));
            return AlinhaTexto(e.mascaraData->Formata(data, hora), e.largura, QStringLiteral(" "), true);
        }
        const QString valor = nulo ? QString() : QString::fromUtf8(bruto, tamanho);
        switch (e.tipoMascara) {
        case TipoMascara::Codigo9:
            return AlinhaTexto(valor, e.largura, QStringLiteral("0"), false);
        case TipoMascara::TextoX:
            return AlinhaTexto(valor, e.largura, QStringLiteral(" "), true);
        case TipoMascara::DataHora:
            break;
        case TipoMascara::Numero0:
            if (nulo || ValorVazio(bruto, tamanho))
                return QString(e.largura, QLatin1Char('0'));
            return AlinhaTexto(e.mascaraNumero->Formata(valor, e.campo), e.largura, QStringLiteral("0"), false);
        case TipoMascara::Texto:
            break;
        }
        return AlinhaTexto(valor, e.largura, QStringLiteral(" "), true);
    }

    // The column an element reads on a row: its own, or its calculated one where a status's
    // criterion picks the row.
    int ColunaDaLinha(const ElementoPreparado& e, int linha) const
    {
        if (e.calculos.isEmpty() || e.colunaCalculada < 0 || m_colunaStatus < 0)
            return e.coluna;
        const QByteArray status(PQgetvalue(m_r, linha, m_colunaStatus), PQgetlength(m_r, linha, m_colunaStatus));
        // A NULL status takes the lowest int so that it does not pass for code 0, which toInt
        // would give for its empty text.
        const int codigo = PQgetisnull(m_r, linha, m_colunaStatus) ? std::numeric_limits<int>::min() : status.toInt();
        int coluna = e.coluna;
        for (const TStatusOEN& s : e.calculos) {
            const bool igual = codigo == s.codHistorico;
            // Criterion N picks the rows whose status equals codHistorico, another criterion the
            // rows where it differs. With codHistorico 5, a row of status 5 reads the calculated
            // column under N and its own column otherwise; status 7 does the reverse. One matching
            // entry is enough, as later ones do not undo the choice.
            if (s.criterio == QLatin1String("N") ? igual : !igual)
                coluna = e.colunaCalculada;
        }
        return coluna;
    }

    PGresult* m_r;
    QString m_delimitador;
    int m_lote;
    QDateTime m_agora;
    int m_colunaStatus;
};

// The text must hold date and time in full: 05/03/2024 00:00:00 passes, 05/03/2024 alone throws.
// GeraArquivoOEN parses both ends before it runs the query, so a bad period is reported early.
QDateTime LePeriodo(const QString& texto)
{
    const QDateTime momento = QDateTime::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    if (!momento.isValid())
        throw EErroCampoEDI(QStringLiteral("Data do período inválida: %1").arg(texto));
    return momento;
}

void Informa(const std::function<void(const QString&)>& status, const QString& texto)
{
    if (status)
        status(texto);
}

// The CONEMB file of the return file's shipper and period (whole days), told as the CONEMB screen
// tells its own: the documents left out first, then the file written. Answers its path, empty
// when none was written.
QString GeraConembDaOcorrencia(korv::db::Connection& conexao, const QString& cnpj, const QString& dataInicial,
                               const QString& dataFinal, const std::function<void(const QString&)>& status)
{
    // Giving up here leaves the return file, already written and committed, in place; only
    // caminhoCONEMB stays empty.
    if (const QString pendente = ParametrosEDIPendentes(conexao, kParametrosTransportadoraEDI); !pendente.isEmpty()) {
        MensagemSistema(nullptr, pendente, MB_ICONWARNING);
        return {};
    }
    Informa(status, QStringLiteral("Preparando arquivo de CONEMB..."));
    // The typed hours are dropped: a period from 05/03/2024 14:00:00 to 06/03/2024 10:00:00 covers
    // 05/03 00:00:00 to 06/03 23:59:59. LePeriodo does not throw here, because the caller has
    // already parsed both texts.
    const TArquivoCONEMB arquivo = GeraArquivoCONEMB(
        conexao, TipoCONEMB::Ocorrencia, GrupoEmpresaLogado, cnpj.trimmed(),
        QDateTime(LePeriodo(dataInicial).date(), QTime(0, 0)),
        QDateTime(LePeriodo(dataFinal).date(), QTime(23, 59, 59)), UsuarioLogadoCurto,
        [&status](int escritas, int) {
            if (escritas == 1)
                Informa(status, QStringLiteral("Gerando arquivo de CONEMB..."));
        });
    if (!arquivo.log.isEmpty())
        MensagemTitulo(nullptr, arquivo.log.join(QLatin1Char('\n')), kTituloLogConemb, MB_ICONWARNING);
    MensagemSistema(nullptr, arquivo.caminho.isEmpty()
                                 ? QStringLiteral("Nenhum documento do expedidor no período: arquivo CONEMB não gerado.")
                                 : QStringLiteral("Arquivo Gerado com Sucesso\n") +
                                       QDir::toNativeSeparators(arquivo.caminho));
    return arquivo.caminho;
}

}  // namespace

QString NomeArquivoOEN(const QString& padrao, int lote, const QDate& data)
{
    // With no pattern the date and a two-digit lote make the name: lote 7 on 05/03/2024 gives
    // 05032407.RET.
    if (padrao.isEmpty())
        return data.toString(QStringLiteral("ddMMyy")) +
               QString::number(lote).rightJustified(2, QLatin1Char('0')).left(2) + QStringLiteral(".RET");
    QString nome = padrao;
    // The first 9 marks where the lote goes, in at least six digits, and the number replaces what
    // stands from there to the first ".": OEN999999.TXT with lote 42 gives OEN000042.TXT.
    const qsizetype nove = nome.indexOf(QLatin1Char('9'));
    if (nove >= 0) {
        const qsizetype ponto = nome.indexOf(QLatin1Char('.'));
        const QString numero = QString::number(lote).rightJustified(6, QLatin1Char('0'));
        // Without a "." after the mark the whole pattern follows the number.
        nome = ponto > nove ? nome.left(nove) + numero + nome.mid(ponto) : nome.left(nove) + numero + padrao;
    }
    // Longer tokens come first because they contain shorter ones: DDMMYY found inside DDMMYYYY
    // would leave YY in the name. The loop stops at the first token found, so a name takes one
    // date, and the match is case-sensitive: RETDDMM.TXT on 05/03/2024 gives RET0503.TXT.
    static const std::pair<const char*, const char*> tokens[] = {{"DDMMYYYY", "ddMMyyyy"}, {"YYYYMMDD", "yyyyMMdd"},
                                                                 {"DDMMYY", "ddMMyy"},     {"YYMMDD", "yyMMdd"},
                                                                 {"DDMM", "ddMM"},         {"MMDD", "MMdd"}};
    for (const auto& [token, formato] : tokens) {
        const qsizetype posicao = nome.indexOf(QLatin1String(token));
        if (posicao >= 0) {
            nome.replace(posicao, qsizetype(qstrlen(token)), data.toString(QLatin1String(formato)));
            break;
        }
    }
    return nome;
}

// The shape of d chooses how an element is wrapped. For the element ABC, a d of ; gives ABC; and a
// d of "; gives "ABC"; while "' gives "ABC" followed by a blank. The quote test comes before the
// length test, so a lone ' puts a blank in front as well as the quote behind. An empty d leaves
// the element as it is.
QString AplicaDelimitador(const QString& elemento, const QString& d)
{
    if (d.isEmpty())
        return elemento;
    if (d.at(0) == QLatin1Char('\''))
        return QLatin1Char(' ') + elemento + d;
    if (d.size() == 1)
        return elemento + d;  // one character: a plain separator after each element
    if (d.at(1) == QLatin1Char('\''))
        return d.at(0) + elemento + d.at(0) + QLatin1Char(' ');
    return d.at(0) + elemento + d;
}

TResultadoOEN GeraArquivoOEN(korv::db::Connection& conexao, const QString& cnpj, const QString& dataInicial,
                             const QString& dataFinal, bool conemb,
                             const std::function<void(const QString&)>& status, const QDateTime& agora)
{
    TResultadoOEN resultado;
    const int codigo = ModeloOENDoCliente(conexao, cnpj);
    if (codigo == 0) {
        resultado.situacao = SituacaoOEN::SemModelo;
        MensagemSistema(nullptr, QStringLiteral("Não existe modelo de OEN para este Cliente!"), MB_ICONINFORMATION);
        return resultado;
    }
    try {
        const TModeloOEN modelo = CarregaModeloOEN(conexao, codigo);
        const bool comPeriodo = !dataInicial.trimmed().isEmpty();
        const QDateTime inicio = comPeriodo ? LePeriodo(dataInicial) : QDateTime();
        const QDateTime fim = comPeriodo ? LePeriodo(dataFinal) : QDateTime();
        const QString sql =
            conexao.queryValue(QStringLiteral("select dbo.oen_consulta_sql(:codigo, :periodo)"), {codigo, comPeriodo})
                .toString();
        // The bound values must match the placeholders of the SQL asked for: the first eight
        // characters of cnpj, then both ends of the period only when comPeriodo was passed.
        QVariantList valores{cnpj.trimmed().left(8)};
        if (comPeriodo)
            valores << inicio << fim;

        // set local holds only inside a transaction, so this one must be open before it; leaving
        // without the commit also gives up the lote.
        korv::db::Transaction transacao(conexao);
        // The data query runs as long as it needs; the session's own limit comes back at the end.
        conexao.execute(QStringLiteral("set local statement_timeout = 0"));
        const korv::db::ResultPtr dados = conexao.run(sql, valores);
        PGresult* r = dados.get();
        const int linhas = PQntuples(r);
        if (linhas == 0) {
            resultado.situacao = SituacaoOEN::SemDados;
            MensagemSistema(nullptr, QStringLiteral("Nenhum registro encontrado!"), MB_ICONINFORMATION);
            return resultado;
        }
        const QList<ElementoPreparado> cabecalho = Prepara(modelo.cabecalho, "C", modelo, r);
        const QList<ElementoPreparado> detalhe = Prepara(modelo.detalhe, "D", modelo, r);
        const QList<ElementoPreparado> rodape = Prepara(modelo.rodape, "R", modelo, r);

        resultado.lote = conexao
                             .queryValue(QStringLiteral("select seq from dbo.stored_oen_seq(:cnpj, :usuario, :data, "
                                                        ":hora, null)"),
                                         {cnpj.trimmed().left(14), UsuarioLogadoCurto.left(10),
                                          agora.toString(QStringLiteral("ddMMyyyy")),
                                          agora.toString(QStringLiteral("HHmm"))})
                             .toInt();
        resultado.caminho = modelo.Pasta() + NomeArquivoOEN(modelo.NomeArquivo(), resultado.lote, agora.date());

        Informa(status, QStringLiteral("Exportando registros ..."));
        TArquivoEDI arquivo(resultado.caminho);
        const Renderizador render(r, modelo, resultado.lote, agora);
        const QString linhaCabecalho = render.Linha(cabecalho, 0);
        if (!linhaCabecalho.isEmpty())
            arquivo.EscreveLinha(linhaCabecalho);
        for (int i = 0; i < linhas; ++i) {
            const QString linha = render.Linha(detalhe, i);
            if (linha.isEmpty())
                continue;
            arquivo.EscreveLinha(linha);
            ++resultado.linhasDetalhe;
            if (status && resultado.linhasDetalhe % 1000 == 0)
                status(QStringLiteral("Exportando registros... %1").arg(resultado.linhasDetalhe));
        }
        const QString linhaRodape = render.Linha(rodape, linhas - 1);
        if (!linhaRodape.isEmpty())
            arquivo.EscreveLinha(linhaRodape);
        arquivo.Conclui();
        transacao.commit();
    } catch (const EArquivoExistente& e) {
        resultado.situacao = SituacaoOEN::ArquivoExistente;
        MensagemSistema(nullptr, QString::fromStdString(e.what()), MB_ICONWARNING);
        return resultado;
    } catch (const EErroCampoEDI& e) {
        // The error may come from the period texts, the model's widths or a row's value. lote and
        // caminho can already be set by then, so callers must go by situacao.
        resultado.situacao = SituacaoOEN::ValorInvalido;
        MensagemSistema(nullptr, e.mensagem() + QStringLiteral("\nNenhum arquivo foi gravado."), MB_ICONERROR);
        return resultado;
    }

    // Runs after the commit and outside the try, so trouble with the CONEMB does not undo the
    // return file.
    if (conemb && !dataInicial.trimmed().isEmpty())
        resultado.caminhoCONEMB = GeraConembDaOcorrencia(conexao, cnpj, dataInicial, dataFinal, status);
    resultado.situacao = SituacaoOEN::Gerado;
    MensagemSistema(nullptr,
                    QStringLiteral("Arquivo Gerado com Sucesso\n") + QDir::toNativeSeparators(resultado.caminho));
    Informa(status, QStringLiteral("Arquivo Gerado com Sucesso."));
    return resultado;
}
