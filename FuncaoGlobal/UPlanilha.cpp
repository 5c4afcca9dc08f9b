#include "FuncaoGlobal/UPlanilha.h"

#include <libpq-fe.h>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QUrl>
#include <atomic>
#include <charconv>
#include <cmath>
#include <map>

#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "platform/db/Connection.h"
#include "platform/db/Currency.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/office/ModeloXlsx.h"
#include "platform/office/Planilha.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DialogHost.h"
#include "platform/ui/Progress.h"
#include "platform/ui/TrabalhadorFundo.h"

using korv::office::Celula;
using korv::office::Planilha;

namespace {

// Rows sent per COPY: the progress window moves and the Cancel button is looked at in between.
constexpr int kLinhasPorLote = 5000;

AbridorPlanilha& abridorPlanilha()
{
    static AbridorPlanilha abridor = [](const QString& caminho) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(caminho));
    };
    return abridor;
}

QString aspasIdentificador(const QString& nome)
{
    QString quoted = nome;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// Names that the program itself supplies (import names, table names): letters, digits, "_" and
// one schema dot. They are spliced into DDL, so anything else is refused.
bool nomeProgramaValido(const QString& nome)
{
    static const QRegularExpression valido(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    return valido.match(nome).hasMatch();
}

struct ColunaStaging {
    QString nome;
    QChar categoria;  // pg_type.typcategory: N numeric, D date/time, B boolean, S string ...
};

struct TabelaStaging {
    QString nomeSql;  // the table as the server spells it (quoted where needed)
    std::vector<ColunaStaging> colunas;

    const ColunaStaging* coluna(const QString& nome) const
    {
        for (const auto& c : colunas)
            if (c.nome.compare(nome, Qt::CaseInsensitive) == 0)
                return &c;
        return nullptr;
    }
};

std::optional<TabelaStaging> leTabelaStaging(korv::db::Connection& conexao, const QString& tabela)
{
    auto resultado = conexao.run(
        QStringLiteral("select c.oid::regclass::text, a.attname::text, t.typcategory::text "
                       "from pg_class c join pg_attribute a on a.attrelid = c.oid "
                       "join pg_type t on t.oid = a.atttypid "
                       "where c.oid = to_regclass(:tabela) and a.attnum > 0 and not a.attisdropped "
                       "order by a.attnum"),
        {tabela});
    TabelaStaging staging;
    const int linhas = PQntuples(resultado.get());
    for (int i = 0; i < linhas; ++i) {
        staging.nomeSql = QString::fromUtf8(PQgetvalue(resultado.get(), i, 0));
        staging.colunas.push_back({QString::fromUtf8(PQgetvalue(resultado.get(), i, 1)),
                                   QString::fromUtf8(PQgetvalue(resultado.get(), i, 2)).at(0)});
    }
    if (staging.colunas.empty())
        return std::nullopt;
    return staging;
}

bool linhaVazia(const Planilha& planilha, int linha, int ultimaColuna)
{
    for (int c = 0; c <= ultimaColuna; ++c)
        if (!planilha.celula(linha, c).vazia())
            return false;
    return true;
}

// The text of a number cell as the user reads it (see Celula::comoTexto), written straight into
// the COPY text.
void acrescentaNumeroCopy(QByteArray& destino, double numero)
{
    char texto[32];
    std::to_chars_result fim;
    if (std::isfinite(numero) && std::fabs(numero) < 1e15 && numero == std::trunc(numero))
        fim = std::to_chars(texto, texto + sizeof texto, qint64(numero));
    else
        fim = std::to_chars(texto, texto + sizeof texto, numero, std::chars_format::general, 15);
    destino.append(texto, fim.ptr - texto);
}

// A text in COPY's text format: UTF-8, with the backslash and the line and field breaks escaped.
void acrescentaTextoCopy(QByteArray& destino, QStringView texto)
{
    for (qsizetype i = 0; i < texto.size(); ++i) {
        char32_t ponto = texto[i].unicode();
        if (QChar::isHighSurrogate(ponto) && i + 1 < texto.size() && texto[i + 1].isLowSurrogate())
            ponto = QChar::surrogateToUcs4(char16_t(ponto), texto[++i].unicode());
        if (ponto < 0x80) {
            switch (ponto) {
                case '\\':
                    destino.append("\\\\", 2);
                    break;
                case '\t':
                    destino.append("\\t", 2);
                    break;
                case '\n':
                    destino.append("\\n", 2);
                    break;
                case '\r':
                    destino.append("\\r", 2);
                    break;
                default:
                    destino.append(char(ponto));
            }
        } else if (ponto < 0x800) {
            destino.append(char(0xC0 | (ponto >> 6)));
            destino.append(char(0x80 | (ponto & 0x3F)));
        } else if (ponto < 0x10000) {
            if (QChar::isSurrogate(ponto))
                ponto = 0xFFFD;  // a lone half of a pair
            destino.append(char(0xE0 | (ponto >> 12)));
            destino.append(char(0x80 | ((ponto >> 6) & 0x3F)));
            destino.append(char(0x80 | (ponto & 0x3F)));
        } else {
            destino.append(char(0xF0 | (ponto >> 18)));
            destino.append(char(0x80 | ((ponto >> 12) & 0x3F)));
            destino.append(char(0x80 | ((ponto >> 6) & 0x3F)));
            destino.append(char(0x80 | (ponto & 0x3F)));
        }
    }
}

// Appends the cell as the COPY value of its staging column; an error text when it cannot be one.
QString acrescentaCelulaCopy(QByteArray& destino, const Celula& celula, const ColunaStaging& coluna)
{
    if (celula.vazia()) {
        destino.append("\\N", 2);
        return {};
    }
    const bool numero = celula.tipo == Celula::Tipo::Numero;
    if (coluna.categoria == u'N') {
        if (numero) {
            acrescentaNumeroCopy(destino, celula.numero);
            return {};
        }
        if (auto texto = korv::office::NumeroPtBrTexto(celula.texto)) {
            destino.append(texto->toLatin1());
            return {};
        }
        return QStringLiteral("o valor \"%1\" da coluna %2 não é um número").arg(celula.texto, coluna.nome);
    }
    if (coluna.categoria == u'D') {
        const QDate data = numero  // a date cell holds the day count since 30/12/1899
                               ? QDate(1899, 12, 30).addDays(qint64(celula.numero))
                               : QDate::fromString(celula.texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
        if (data.isValid()) {
            destino.append(data.toString(Qt::ISODate).toLatin1());
            return {};
        }
    }
    if (coluna.categoria == u'B' && !numero) {
        // The sheets mark yes and no as people write them ("S", "Sim", "N", "Não").
        const QString marca = celula.texto.trimmed().toUpper();
        if (marca == QLatin1String("S") || marca == QLatin1String("SIM")) {
            destino.append('t');
            return {};
        }
        if (marca == QLatin1String("N") || marca == QStringLiteral("NÃO") || marca == QLatin1String("NAO")) {
            destino.append('f');
            return {};
        }
    }
    if (numero)
        acrescentaNumeroCopy(destino, celula.numero);
    else
        acrescentaTextoCopy(destino, celula.texto);
    return {};
}

// The staged rows as COPY text, one line per sheet row, and where each batch of lines starts.
struct LinhasCopy {
    QByteArray texto;
    std::vector<qsizetype> lotes;
    int quantidade = 0;
};

// Sends one COPY ... FROM STDIN with its text on the session's connection, in blocks.
void enviaCopy(korv::db::Connection& conexao, const QByteArray& comando, const char* dados, qsizetype tamanho)
{
    constexpr qsizetype kBloco = 256 * 1024;
    conexao.exec(comando);
    PGconn* sessao = conexao.handle();
    bool falhou = false;
    for (qsizetype inicio = 0; inicio < tamanho && !falhou; inicio += kBloco)
        falhou = PQputCopyData(sessao, dados + inicio, int(std::min(kBloco, tamanho - inicio))) != 1;
    PQputCopyEnd(sessao, falhou ? "the program could not send the rows" : nullptr);
    korv::db::ResultPtr resultado(PQgetResult(sessao), PQclear);
    while (PGresult* outro = PQgetResult(sessao))
        PQclear(outro);
    conexao.check(resultado, comando);
}

struct LeituraCancelada {};

// Reads the workbook on the background worker while the progress window shows the rows read
// and takes the Cancel click, which stops the reading at its next pause (the .ods reader has
// none: it is only told at the end).
Planilha lePlanilhaComAndamento(const QString& arquivo, korv::ui::Progress& andamento)
{
    std::atomic_int lidas{0};
    std::atomic_bool cancelar{false};
    std::optional<Planilha> planilha;
    korv::ui::runOnBackgroundWorker(
        [&] {
            planilha = korv::office::LePlanilha(arquivo, [&](int linhas) {
                lidas = linhas;
                if (cancelar)
                    throw LeituraCancelada{};
            });
        },
        [&] {
            if (lidas > 0)
                andamento.setLabelText(QStringLiteral("Lendo a planilha... %L1 linhas").arg(lidas.load()));
            andamento.setValue(lidas);
            if (andamento.wasCanceled())
                cancelar = true;
        });
    return std::move(*planilha);
}

int linhaDoErroCopy(const korv::db::DbError& erro)
{
    static const QRegularExpression linha(QStringLiteral("line (\\d+)"));
    const auto m = linha.match(erro.diagnostics().context);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

class ImportacaoPlanilha {
public:
    ImportacaoPlanilha(QWidget* owner, korv::db::Connection& conexao) : m_owner(owner), m_conexao(conexao) {}

    bool executa(const QString& arquivo, const QString& cabecalhoEsperado, const QString& tabelaTemp, int ultimaColuna);

private:
    bool confereCabecalho(const Planilha& planilha, const QString& esperado, int ultimaColuna);
    QString montaLinhas(const Planilha& planilha, int ultimaColuna, LinhasCopy& linhas) const;
    bool encena(const LinhasCopy& linhas, korv::ui::Progress& andamento);
    bool falha(const QString& texto, int icone = MB_ICONERROR)
    {
        MensagemSistema(m_owner, texto, icone);
        return false;
    }

    QWidget* m_owner;
    korv::db::Connection& m_conexao;
    TabelaStaging m_staging;
    std::vector<const ColunaStaging*> m_colunasPlanilha;  // per sheet column, its staging column
    QStringList m_colunasCopy;
};

bool ImportacaoPlanilha::confereCabecalho(const Planilha& planilha, const QString& esperado, int ultimaColuna)
{
    QString juntos;
    bool celulaVazia = false;
    for (int c = 0; c <= ultimaColuna; ++c) {
        const QString nome = planilha.celula(0, c).comoTexto().trimmed();
        celulaVazia = celulaVazia || nome.isEmpty();
        juntos += nome;
    }
    // The whole header must match: an empty header or one that is only the beginning of the
    // expected one would stage rows without the columns they need.
    const bool confere = !juntos.isEmpty() && !celulaVazia
        && (esperado.isEmpty() || juntos.toUpper() == esperado.trimmed().toUpper());
    if (!confere) {
        MensagemSistema(nullptr, QStringLiteral("Campos da Planilha não conferem com o esperado!"), MB_ICONERROR);
        return false;
    }
    for (int c = 0; c <= ultimaColuna; ++c) {
        const QString nome = planilha.celula(0, c).comoTexto().trimmed();
        const ColunaStaging* coluna = m_staging.coluna(nome);
        if (!coluna)
            return falha(QStringLiteral("A coluna %1 da planilha não existe na tabela de importação.").arg(nome));
        m_colunasPlanilha.push_back(coluna);
        m_colunasCopy << aspasIdentificador(coluna->nome);
    }
    return true;
}

// The rows as COPY text; the error text of the first cell that cannot be staged.
QString ImportacaoPlanilha::montaLinhas(const Planilha& planilha, int ultimaColuna, LinhasCopy& linhas) const
{
    for (int l = 1; l < planilha.linhas() && !linhaVazia(planilha, l, ultimaColuna); ++l) {
        if (linhas.quantidade % kLinhasPorLote == 0)
            linhas.lotes.push_back(linhas.texto.size());
        for (int c = 0; c <= ultimaColuna; ++c) {
            if (c > 0)
                linhas.texto.append('\t');
            const QString erro =
                acrescentaCelulaCopy(linhas.texto, planilha.celula(l, c), *m_colunasPlanilha[size_t(c)]);
            if (!erro.isEmpty())
                return QStringLiteral("Linha %1 da planilha: %2.").arg(l + 1).arg(erro);
        }
        linhas.texto.append('\n');
        ++linhas.quantidade;
    }
    return {};
}

bool ImportacaoPlanilha::encena(const LinhasCopy& linhas, korv::ui::Progress& andamento)
{
    const QByteArray copy =
        QStringLiteral("copy %1 (%2) from stdin").arg(m_staging.nomeSql, m_colunasCopy.join(u',')).toUtf8();
    andamento.setLabelText(QStringLiteral("Excluindo dados da tabela auxiliar..."));
    m_conexao.execute(QStringLiteral("truncate table ") + m_staging.nomeSql);
    andamento.setLabelText(QStringLiteral("Importando dados para tabela auxiliar..."));
    for (size_t lote = 0; lote < linhas.lotes.size(); ++lote) {
        const int primeira = int(lote) * kLinhasPorLote;
        andamento.setValue(primeira);
        if (andamento.wasCanceled())
            return falha(QStringLiteral("Importação cancelada."), MB_ICONWARNING);
        const qsizetype inicio = linhas.lotes[lote];
        const qsizetype fim = lote + 1 < linhas.lotes.size() ? linhas.lotes[lote + 1] : linhas.texto.size();
        try {
            enviaCopy(m_conexao, copy, linhas.texto.constData() + inicio, fim - inicio);
        } catch (const korv::db::DbError& erro) {
            const int linhaLote = linhaDoErroCopy(erro);
            if (linhaLote <= 0)
                throw;
            return falha(QStringLiteral("Linha %1 da planilha: %2")
                             .arg(primeira + linhaLote + 1)
                             .arg(erro.userMessage()));
        }
    }
    andamento.setValue(linhas.quantidade);
    return true;
}

bool ImportacaoPlanilha::executa(const QString& arquivo, const QString& cabecalhoEsperado, const QString& tabelaTemp,
                                 int ultimaColuna)
{
    if (ultimaColuna < 0 || ultimaColuna >= 255)
        return falha(QStringLiteral("Última coluna da importação inválida."));
    korv::ui::Progress andamento(m_owner, QStringLiteral("Lendo a planilha..."), 0);
    try {
        const Planilha planilha = lePlanilhaComAndamento(arquivo, andamento);
        if (andamento.wasCanceled())
            return falha(QStringLiteral("Importação cancelada."), MB_ICONWARNING);
        auto staging = leTabelaStaging(m_conexao, tabelaTemp);
        if (!staging)
            return falha(QStringLiteral("A tabela auxiliar %1 não existe nesta sessão.").arg(tabelaTemp));
        m_staging = *staging;
        if (!confereCabecalho(planilha, cabecalhoEsperado, ultimaColuna))
            return false;
        andamento.setLabelText(QStringLiteral("Determinando total de registros..."));
        LinhasCopy linhas;
        QString erroLinha;
        korv::ui::runOnBackgroundWorker([&] { erroLinha = montaLinhas(planilha, ultimaColuna, linhas); });
        if (!erroLinha.isEmpty())
            return falha(erroLinha);
        andamento.setMaximum(linhas.quantidade);
        // All or nothing: the caller's transaction when it has one, otherwise our own.
        const bool transacaoPropria = !m_conexao.inTransaction();
        if (transacaoPropria) {
            korv::db::Transaction transacao(m_conexao);
            if (!encena(linhas, andamento))
                return false;
            transacao.commit();
        } else if (!encena(linhas, andamento)) {
            return false;
        }
        andamento.setLabelText(QStringLiteral("Pronto."));
        return true;
    } catch (const LeituraCancelada&) {
        return falha(QStringLiteral("Importação cancelada."), MB_ICONWARNING);
    } catch (const korv::office::ErroPlanilha& erro) {
        return falha(erro.texto());
    } catch (const korv::db::DbError& erro) {
        return falha(erro.userMessage());
    }
}

bool ehNumero(korv::db::FieldType tipo)
{
    using korv::db::FieldType;
    return tipo == FieldType::SmallInt || tipo == FieldType::Integer || tipo == FieldType::LargeInt
        || tipo == FieldType::Float || tipo == FieldType::Currency;
}

QVariant valorParaPlanilha(const korv::db::Field& campo)
{
    if (campo.isNull())
        return {};
    if (ehNumero(campo.dataType())) {
        const QVariant v = campo.value();
        if (v.canConvert<korv::db::Currency>() && v.metaType() == QMetaType::fromType<korv::db::Currency>())
            return v.value<korv::db::Currency>().toDouble();
        return v.toDouble();
    }
    return campo.displayText();
}

QString novoArquivoExportacao(const QString& prefixo)
{
    return CaminhoPastaSistema(QStringLiteral("%1_%2.xlsx")
                                   .arg(prefixo, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmsszzz"))));
}

}  // namespace

QStringList MontaColunasExcel()
{
    QStringList colunas;
    for (int i = 0; i < 255; ++i) {
        QString nome;
        if (i >= 26)
            nome += QChar(u'A' + i / 26 - 1);
        nome += QChar(u'A' + i % 26);
        colunas << nome;
    }
    return colunas;
}

bool ImportaPlanilhaExcel(const QString& arquivo, const QString& cabecalhoEsperado, const QString& tabelaTemp,
                          QWidget* owner, korv::db::Connection& conexao, int ultimaColuna)
{
    try {
        return ImportacaoPlanilha(owner, conexao).executa(arquivo, cabecalhoEsperado, tabelaTemp, ultimaColuna);
    } catch (const std::exception& erro) {
        MensagemSistema(owner, QString::fromUtf8(erro.what()), MB_ICONERROR);
        return false;
    }
}

void GeraModeloImportacao(const QString& caminho, const LayoutImportacao& layout)
{
    std::vector<QVariant> cabecalho(layout.colunas.begin(), layout.colunas.end());
    korv::office::GravaPlanilhaXlsx(caminho, layout.nome.left(31), {cabecalho});
}

bool ImportaPlanilhaTela(QWidget* tela, korv::db::Connection& conexao, const LayoutImportacao& layout,
                         korv::db::Dataset* consultaTela)
{
    if (!nomeProgramaValido(layout.nome) || !nomeProgramaValido(layout.tabelaReal)) {
        MensagemSistema(tela, QStringLiteral("Importação sem nome válido: %1.").arg(layout.nome), MB_ICONERROR);
        return false;
    }
    if (MensagemSistema(tela, QStringLiteral("Obter modelo de planilha de importacão?"), MB_YESNO | MB_ICONQUESTION)
        == IDYES) {
        const QString modelo = CaminhoPastaSistema(QStringLiteral("Importacao.xlsx"));
        try {
            GeraModeloImportacao(modelo, layout);
            AbrePlanilhaNoPrograma(modelo);
        } catch (const korv::office::ErroPlanilha& erro) {
            MensagemSistema(tela, erro.texto(), MB_ICONERROR);
        }
        return false;
    }
    const QString arquivo = korv::ui::DialogHost::openFileName(
        tela, QStringLiteral("Selecione o arquivo de importação"), {},
        QStringLiteral("Arquivos de planilha (*.xls *.xlsx *.ods *.csv)"));
    if (arquivo.isEmpty())
        return false;
    const QString tabelaTemp = QStringLiteral("aux") + layout.nome;
    try {
        conexao.execute(QStringLiteral("create temp table if not exists %1 as select * from %2 where false")
                            .arg(tabelaTemp, layout.tabelaReal));
        korv::db::Transaction transacao(conexao);
        if (!ImportaPlanilhaExcel(arquivo, layout.cabecalho(), tabelaTemp, tela, conexao,
                                  int(layout.colunas.size()) - 1)) {
            MensagemSistema(tela, QStringLiteral("Näo foi possível concluir a importação!"), MB_ICONWARNING);
            return false;
        }
        QStringList marcadores;
        for (qsizetype i = 0; i < layout.argumentos.size(); ++i)
            marcadores << QStringLiteral(":a%1").arg(i);
        const QString procedimento = layout.procedimento.isEmpty() ? QStringLiteral("stored_importa_") + layout.nome
                                                                   : layout.procedimento;
        conexao.execute(QStringLiteral("select dbo.%1(%2)").arg(procedimento.toLower(), marcadores.join(u',')),
                        layout.argumentos);
        transacao.commit();
    } catch (const korv::db::DbError& erro) {
        MensagemSistema(tela, erro.userMessage(), MB_ICONERROR);
        return false;
    }
    if (consultaTela && consultaTela->isActive()) {
        consultaTela->close();
        consultaTela->open();
    }
    MensagemSistema(tela, QStringLiteral("Importação Concluída."), MB_ICONINFORMATION);
    return true;
}

QString ExportaGrid(korv::ui::DBGrid* grid, bool paraExcel)
{
    korv::db::Dataset* dados = grid ? grid->dataset() : nullptr;
    if (!dados || !dados->isActive())
        return {};
    std::vector<korv::ui::GridColumn> colunas;
    for (const auto& coluna : grid->datasetModel()->effectiveColumns())
        if (coluna.visible)
            colunas.push_back(coluna);

    QApplication::setOverrideCursor(Qt::WaitCursor);
    dados->disableControls();
    const auto marcador = dados->bookmark();
    QString texto;
    std::vector<std::vector<QVariant>> linhas;
    std::vector<QVariant> titulos;
    for (const auto& coluna : colunas) {
        texto += coluna.title + u'\t';
        titulos.push_back(coluna.title);
    }
    texto += u'\n';
    linhas.push_back(std::move(titulos));
    for (dados->first(); !dados->eof(); dados->next()) {
        std::vector<QVariant> valores;
        for (const auto& coluna : colunas) {
            const korv::db::Field* campo = dados->findField(coluna.fieldName);
            texto += (campo ? campo->displayText() : QString()) + u'\t';
            valores.push_back(campo ? valorParaPlanilha(*campo) : QVariant());
        }
        texto += u'\n';
        linhas.push_back(std::move(valores));
    }
    if (dados->bookmarkValid(marcador))
        dados->gotoBookmark(marcador);
    dados->enableControls();
    QGuiApplication::clipboard()->setText(texto);

    QString caminho;
    if (paraExcel) {
        caminho = novoArquivoExportacao(QStringLiteral("GridData"));
        try {
            korv::office::GravaPlanilhaXlsx(caminho, QStringLiteral("Grid Data"), linhas);
        } catch (const korv::office::ErroPlanilha& erro) {
            QApplication::restoreOverrideCursor();
            MensagemSistema(grid, erro.texto(), MB_ICONERROR);
            return {};
        }
    }
    QApplication::restoreOverrideCursor();
    if (!caminho.isEmpty())
        AbrePlanilhaNoPrograma(caminho);
    return caminho;
}

void ExportaGridsDoMenu(QWidget* form, QMenu* menu)
{
    if (!form)
        return;
    for (auto* grid : form->findChildren<korv::ui::DBGrid*>())
        if (!menu || grid->popupMenu() == menu)
            ExportaGrid(grid, true);
}

bool ExportaConsultaExcel(korv::db::Dataset& consulta, const QString& modelo, const QString& destino, bool soMostrar,
                          int linhaDados, int linhaTitulo2, const QString& titulo2, int linhaTitulo1,
                          const QString& titulo1)
{
    if (soMostrar) {
        AbrePlanilhaNoPrograma(destino);
        return true;
    }
    // Row number (from 1) -> values from column A; the template keeps everything else.
    std::map<int, std::vector<QVariant>> linhas;
    if (linhaTitulo1 > 0)
        linhas[linhaTitulo1] = {titulo1};
    if (linhaTitulo2 > 0)
        linhas[linhaTitulo2] = {titulo2};
    korv::ui::Progress andamento(nullptr, QStringLiteral("Andamento da Exportação"), consulta.recordCount());
    consulta.disableControls();
    const auto marcador = consulta.bookmark();
    int numero = std::max(1, linhaDados);
    int feitos = 0;
    for (consulta.first(); !consulta.eof() && !andamento.wasCanceled(); consulta.next()) {
        std::vector<QVariant> valores;
        for (int i = 0; i < consulta.fieldCount(); ++i) {
            const QVariant v = valorParaPlanilha(consulta.field(i));
            valores.push_back(v.metaType().id() == QMetaType::QString ? QVariant(v.toString().trimmed()) : v);
        }
        linhas[numero++] = std::move(valores);
        andamento.setValue(++feitos);
    }
    if (consulta.bookmarkValid(marcador))
        consulta.gotoBookmark(marcador);
    consulta.enableControls();
    try {
        if (!modelo.isEmpty()) {
            korv::office::ModeloXlsx pasta(modelo);
            const QString aba = pasta.primeiraAba();
            for (const auto& [linha, valores] : linhas)
                for (size_t c = 0; c < valores.size(); ++c)
                    pasta.escreveCelula(aba, linha, int(c) + 1, valores[c]);
            pasta.grava(destino);
        } else {
            std::vector<std::vector<QVariant>> grade(linhas.empty() ? 0 : size_t(linhas.rbegin()->first));
            for (auto& [linha, valores] : linhas)
                grade[size_t(linha - 1)] = std::move(valores);
            korv::office::GravaPlanilhaXlsx(destino, QStringLiteral("Plan1"), grade);
        }
    } catch (const korv::office::ErroPlanilha& erro) {
        MensagemSistema(nullptr, erro.texto(), MB_ICONERROR);
        return false;
    }
    return true;
}

void DefineAbridorPlanilha(AbridorPlanilha abridor)
{
    abridorPlanilha() = std::move(abridor);
}

void AbrePlanilhaNoPrograma(const QString& caminho)
{
    if (abridorPlanilha())
        abridorPlanilha()(caminho);
}
