/*
 * Prints invoices together with what goes out with them: the report, the bank slip file, the
 * detailed freight report and the workbooks e-mailed to the payer. Imprimir checks the open
 * invoice, asks the user's choices once and passes each invoice to ImprimeFatura, which opens it
 * if needed and gives its data to ImprimeLida for the output. ImprimeLida can also be called with
 * data already read, and then the caller can collect the invoice numbers to mark as printed. The
 * choices live in members between these calls, so they must be set before ImprimeLida runs.
 */
#include "billing/impressao/UImpressaoFatura.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include "FuncaoGlobal/UEmail.h"
#include "FuncaoGlobal/URelatorio.h"
#include "FuncaoGlobal/URelatorioGeral.h"
#include "platform/db/DbError.h"
#include "platform/db/Connection.h"
#include "platform/office/Planilha.h"
#include "platform/report/Relatorio.h"

using korv::db::Currency;

namespace {

// These words are both the state compared in ModeloRelatorio and the text handed to the report's
// formulas, so changing one changes the model choice and the printed result together.
const QString kSim = QStringLiteral("Sim");
const QString kNao = QStringLiteral("Não");
const QString kRelatorioFretes = QStringLiteral("Relatório de Fretes Detalhado");

// The operational workbooks a payer may receive with each printed invoice (configemail rows of
// the form, the section the payer's tax-id root).
struct PlanilhaOperacional {
    // One key serves four uses: the address lookup, the map of recipients, the workbook's file
    // name and id_formulario in dbo.fatura_email.
    QString formulario;
    QString assunto;
    bool comNumero;  // the invoice number ends the subject
};
const PlanilhaOperacional kPlanilhasOperacionais[] = {
    {QStringLiteral("Operacional_FaturaProlan"), QStringLiteral("Arquivo de Faturas"), false},
    {QStringLiteral("Operacional_FaturaCobra"), QStringLiteral("Arquivo de Fatura - Nº "), true},
};

// Splits an address list at commas and semicolons. SkipEmptyParts drops only parts with no
// characters, so the trimmed test is needed for parts made of spaces: "um; ,dois" gives "um" and
// "dois".
QStringList enderecos(const QString& lista)
{
    QStringList para;
    for (const QString& endereco : lista.split(QRegularExpression(QStringLiteral("[,;]")), Qt::SkipEmptyParts))
        if (!endereco.trimmed().isEmpty())
            para << endereco.trimmed();
    return para;
}

// A formula receives an expression, so a text value has to arrive as a quoted literal: Sim becomes
// "Sim" with its quotes.
QString entreAspas(const QString& texto)
{
    return QLatin1Char('"') + texto + QLatin1Char('"');
}

}  // namespace

// The first test wins: without the notes, the numbering answers do not matter. Otherwise anything
// other than "Não" in either answer selects FaturaCTE, and that includes an empty string; for
// example "Não" and "Sim" give FaturaCTE, while two "Não" give FaturaND.
QString TImpressaoFatura::ModeloRelatorio(bool imprimirNds, const QString& house, const QString& ctrc)
{
    if (!imprimirNds)
        return QStringLiteral("FaturaSemND");
    if (house != kNao || ctrc != kNao)
        return QStringLiteral("FaturaCTE");
    return QStringLiteral("FaturaND");
}

// Only a total of exactly zero is refused, and only when the option does not allow it; a negative
// total passes.
bool TImpressaoFatura::confereValorZero()
{
    if (m_fatura.Qry_Fatura->fieldByName(QStringLiteral("TOT_LIQUIDO")).asCurrency() != Currency() || Opcoes.podeImprimirSemValor)
        return true;
    m_fatura.mensagem(QStringLiteral("Não é permitido imprimir fatura com valor zero."), FaturaInformacao);
    return false;
}

// Both answers stay in the members and apply to every invoice printed afterwards, until the
// questions are asked again.
void TImpressaoFatura::perguntaNumeracao()
{
    ImprimirNumeracaoHouse = m_fatura.pergunta(QStringLiteral("Imprimir Numeração do House ?")) ? kSim : kNao;
    ImprimirNumeracaoCtrc = m_fatura.pergunta(QStringLiteral("Imprimir Numeração do Ctrc ?")) ? kSim : kNao;
}

// Returns the keys of the invoices whose printing succeeded, or an empty list when a check or the
// user stops it before the first one.
QList<ChaveFatura> TImpressaoFatura::Imprimir()
{
    // Cleared on each call, so that the choice made for an earlier pre-invoice cannot steer this
    // one.
    ImprimePlanilhaPreFatura = false;
    ImprimeFaturaPreFatura = false;
    if (!m_fatura.Aberta())
        return {};
    // Kept because printing a batch moves m_fatura to other invoices; the last step reopens this
    // one.
    const ChaveFatura aberta = m_fatura.Chave();
    if (m_fatura.Texto("STATUS_PCBI") == QLatin1String("C")) {
        m_fatura.mensagem(QStringLiteral("Fatura cancelada!"), FaturaErro);
        return {};
    }
    if (m_fatura.Texto("PRE_FATURA") != QLatin1String("S")) {
        // The function answers with the reason for a refusal, and blank text means the invoice may
        // be printed.
        const QString recusa = m_fatura.Conexao()
                                   .queryValue(QStringLiteral("select ret from dbo.stored_consiste_impressao_fatura(:g, :n)"),
                                               {aberta.grupo, aberta.numero})
                                   .toString()
                                   .trimmed();
        if (!recusa.isEmpty()) {
            m_fatura.mensagem(recusa, FaturaErro);
            return {};
        }
        if (!confereValorZero())
            return {};
        perguntaNumeracao();
    } else {
        // A pre-invoice prints only what its dialog chose; closing the dialog prints nothing.
        const std::optional<EscolhaPreFatura> escolha = Tela.escolhePreFatura ? Tela.escolhePreFatura() : std::nullopt;
        if (!escolha || (!escolha->planilha && !escolha->fatura))
            return {};
        ImprimePlanilhaPreFatura = escolha->planilha;
        ImprimeFaturaPreFatura = escolha->fatura;
        // The zero check and the numbering questions concern the invoice report, so a choice of
        // the spreadsheet alone skips them.
        if (ImprimeFaturaPreFatura) {
            if (!confereValorZero())
                return {};
            perguntaNumeracao();
        }
    }

    QList<ChaveFatura> faturas{aberta};
    if (!m_fatura.LoteCC.trimmed().isEmpty()
        && m_fatura.pergunta(QStringLiteral("Imprimir todas as faturas do lote?"))) {
        // The batch list replaces the open invoice instead of adding to it, so that an invoice the
        // function also returns is not printed twice.
        faturas.clear();
        korv::db::Dataset lote(&m_fatura.Conexao(),
                               QStringLiteral("select cod_grupoempresafat, numero_fat from dbo.faturas_do_lote(:id)"));
        lote.setParamValues({m_fatura.LoteCC.trimmed().toInt()});
        lote.open();
        // The query gives group then number, while ChaveFatura takes number then group, hence
        // field 1 before field 0.
        for (; !lote.eof(); lote.next())
            faturas << ChaveFatura{lote.field(1).asInteger(), lote.field(0).asInteger()};
    }
    QList<ChaveFatura> impressas;
    // A failed invoice does not stop the batch: ImprimeFatura reports the error and returns false,
    // and the loop goes on to the next.
    for (const ChaveFatura& chave : faturas)
        if (ImprimeFatura(chave.grupo, chave.numero))
            impressas << chave;
    m_fatura.Abre(aberta);
    return impressas;
}

// Turns exceptions into a message and false. Abort ends the action silently; the other two show
// their text. Handlers are tried in order, so the general one has to stay last.
bool TImpressaoFatura::semFalhas(const std::function<bool()>& acao)
{
    try {
        return acao();
    } catch (const korv::db::Abort&) {
        return false;
    } catch (const korv::db::DbError& erro) {
        m_fatura.mensagem(erro.userMessage(), FaturaErro);
        return false;
    } catch (const std::exception& erro) {
        m_fatura.mensagem(QString::fromUtf8(erro.what()), FaturaErro);
        return false;
    }
}

// Reopens the invoice only when m_fatura holds another one. The guard here covers opening and
// checking; ImprimeLida has its own, so its errors are reported once and come back as false.
bool TImpressaoFatura::ImprimeFatura(int grupo, int numero)
{
    return semFalhas([&] {
        const ChaveFatura chave{numero, grupo};
        const ChaveFatura atual = m_fatura.Chave();
        if (atual.numero != numero || atual.grupo != grupo)
            m_fatura.Abre(chave);
        // Runs for pre-invoices too, unlike the check in Imprimir. Its result is not read: only an
        // error raised by the function stops the printing.
        m_fatura.Conexao().execute(QStringLiteral("select dbo.stored_fatura_consiste_impressao(:g, :n)"), {grupo, numero});
        return ImprimeLida({.chave = chave,
                            .cnpj = m_fatura.Texto("COD_CNPJ_CPF"),
                            .preFatura = m_fatura.Texto("PRE_FATURA") == QLatin1String("S"),
                            .linhaFiscal = m_fatura.LinhaFiscal()});
    });
}

// With aMarcar null, the slip step also marks the invoice as printed. With a list, it only writes
// the slip and the number is added for the caller to mark.
bool TImpressaoFatura::ImprimeLida(const FaturaParaImprimir& fatura, QList<int>* aMarcar)
{
    return semFalhas([&] {
        const ChaveFatura& chave = fatura.chave;
        // A pre-invoice with only the spreadsheet chosen ends here, with no report, slip or
        // e-mail. With both chosen, it goes on to the report.
        if (fatura.preFatura && ImprimePlanilhaPreFatura) {
            PlanilhaFretes(chave, fatura.cnpj);
            if (!ImprimeFaturaPreFatura)
                return true;
        }
        PedidoImpressaoFatura pedido;
        pedido.chave = chave;
        pedido.modelo = ModeloRelatorio(Opcoes.imprimirNds, ImprimirNumeracaoHouse, ImprimirNumeracaoCtrc);
        pedido.mensagem = fatura.linhaFiscal;
        pedido.imprimirHouse = ImprimirNumeracaoHouse;
        pedido.imprimirCtrc = ImprimirNumeracaoCtrc;
        pedido.visualizar = Opcoes.visualizar;
        // A report the printer never took is no print: no slip goes to the bank and the invoice
        // stays unprinted.
        if (!executaRelatorio(pedido)) {
            m_fatura.mensagem(QStringLiteral("A Fatura %1 não foi impressa: a impressora não a recebeu. Nada foi gravado como impresso.")
                                  .arg(chave.numero),
                              FaturaErro);
            return false;
        }
        // gravaBoleto must stay on the left of the test: with aMarcar first, a null list would
        // skip writing the slip. A number is collected only if a slip path came back.
        if (gravaBoleto(chave, !aMarcar) && aMarcar)
            *aMarcar << chave.numero;
        // Recipients read beforehand are used when given, even if empty; otherwise they are looked
        // up now for this payer.
        if (Opcoes.enviaArquivo)
            EnviaPlanilhasOperacionais(chave, fatura.destinatarios ? *fatura.destinatarios : LeDestinatariosPlanilhas(fatura.cnpj));
        return true;
    });
}

bool TImpressaoFatura::executaRelatorio(const PedidoImpressaoFatura& pedido)
{
    korv::report::Relatorio relatorio(korv::report::CarregaDefinicao(pedido.modelo));
    relatorio.defineParametro(QStringLiteral("cod_grupoempresa"), pedido.chave.grupo);
    relatorio.defineParametro(QStringLiteral("numero_fat"), pedido.chave.numero);
    relatorio.defineFormula(QStringLiteral("Mensagem"), pedido.mensagem);
    // FaturaSemND does not get the two numbering formulas; the other models do.
    if (pedido.modelo != QLatin1String("FaturaSemND")) {
        relatorio.defineFormula(QStringLiteral("IMPRIMIR_HOUSE"), entreAspas(pedido.imprimirHouse));
        relatorio.defineFormula(QStringLiteral("IMPRIMIR_CTRC"), entreAspas(pedido.imprimirCtrc));
    }
    // Recorded before the report runs, so Pedidos also holds requests that the printer did not
    // take.
    Pedidos << pedido;
    return ExecutaCrystal(relatorio, pedido.visualizar ? SaidaRelatorio::Janela : SaidaRelatorio::Impressora);
}

// An empty path means that no slip was written, and gives false. Falling back to the reserve
// folder still counts as written, but the user is told where the file is.
bool TImpressaoFatura::gravaBoleto(const ChaveFatura& chave, bool marcaImpressa)
{
    bool usouReserva = false;
    const QString caminho =
        marcaImpressa ? m_fatura.GravaArquivoBoleto(chave.grupo, chave.numero, Opcoes.pastaBoleto, Opcoes.pastaReserva, &usouReserva)
                      : m_fatura.EscreveArquivoBoleto(chave.grupo, chave.numero, Opcoes.pastaBoleto, Opcoes.pastaReserva, &usouReserva);
    if (usouReserva)
        m_fatura.mensagem(QStringLiteral("A pasta de boletos do banco não está acessível. O arquivo do boleto foi gravado em ")
                              + caminho + QStringLiteral("; envie-o ao banco quando a pasta voltar."),
                          FaturaAviso);
    return !caminho.isEmpty();
}

// Fills and runs the general freight report for one invoice. Returns an empty string if the report
// is not released to the user or has too few parameters.
QString TImpressaoFatura::PlanilhaFretes(const ChaveFatura& chave, const QString& cnpj)
{
    const SessaoFatura& sessao = m_fatura.Sessao();
    std::optional<RelatorioGeral> relatorio;
    // The list may hold other reports, so the name is compared in full, ignoring case.
    for (const RelatorioGeral& r : ListaRelatoriosPermitidos(sessao.grupo, sessao.usuario, kRelatorioFretes))
        if (r.nome.compare(kRelatorioFretes, Qt::CaseInsensitive) == 0)
            relatorio = r;
    if (!relatorio) {
        m_fatura.mensagem(QStringLiteral("O relatório \"") + kRelatorioFretes + QStringLiteral("\" não está liberado para o usuário."),
                          FaturaAviso);
        return {};
    }
    korv::db::Connection& conexao = m_fatura.Conexao();
    const QString tabela = PreparaParametrosRelatorio(conexao, *relatorio, QString());
    std::vector<ParametroRelatorio> parametros;
    {
        korv::db::Dataset linha(&conexao, QStringLiteral("select * from pg_temp.") + tabela);
        linha.open();
        parametros = ParametrosDoDataset(linha);
    }
    // Dropped as soon as the parameters are in memory and before they are counted, so the early
    // return below leaves no temporary table behind.
    conexao.execute(QStringLiteral("drop table if exists pg_temp.") + tabela);
    if (parametros.size() < 5) {
        m_fatura.mensagem(QStringLiteral("O relatório \"") + kRelatorioFretes
                              + QStringLiteral("\" não tem os cinco parâmetros que a fatura preenche."),
                          FaturaErro);
        return {};
    }
    // Filled by position: the first two stay blank, then tax id, invoice number and group. Invoice
    // 1234 of group 2 ends with "1234" and "2". Parameters after the fifth keep the values they
    // were read with.
    const QStringList valores{QString(), QString(), cnpj, QString::number(chave.numero), QString::number(chave.grupo)};
    for (int i = 0; i < valores.size(); ++i)
        parametros[size_t(i)].valor = valores.at(i);
    return ExecutaRelatorioGeral(nullptr, *relatorio, parametros);
}

int TImpressaoFatura::EnviaPlanilhasOperacionais(const ChaveFatura& chave, const QString& cnpj)
{
    return EnviaPlanilhasOperacionais(chave, LeDestinatariosPlanilhas(cnpj));
}

DestinatariosPlanilhas TImpressaoFatura::LeDestinatariosPlanilhas(const QString& cnpj)
{
    DestinatariosPlanilhas destinatarios;
    for (const PlanilhaOperacional& planilha : kPlanilhasOperacionais) {
        QString lista;
        // The lists are kept by the first eight characters of the tax id, so 12345678000199 is
        // looked up as 12345678 and its branches share the recipients.
        BuscaListaEmail(planilha.formulario, cnpj.left(8), false, lista);
        const QStringList para = enderecos(lista);
        if (!para.isEmpty())
            destinatarios.insert(planilha.formulario, para);
    }
    return destinatarios;
}

// Reads the recipients of many payers with one call for all forms and roots. A root without a
// usable address is absent from the result.
QHash<QString, DestinatariosPlanilhas> TImpressaoFatura::LeDestinatariosPlanilhas(korv::db::Connection& conexao,
                                                                                  const QStringList& raizes)
{
    QStringList formularios;
    for (const PlanilhaOperacional& planilha : kPlanilhasOperacionais)
        formularios << planilha.formulario;
    QHash<QString, DestinatariosPlanilhas> porRaiz;
    const QHash<QPair<QString, QString>, QString> listas = BuscaListasEmail(conexao, formularios, raizes);
    for (auto it = listas.cbegin(); it != listas.cend(); ++it) {
        const QStringList para = enderecos(it.value());
        // The key pairs form and root in that order; the result is grouped the other way round, by
        // root and then by form.
        if (!para.isEmpty())
            porRaiz[it.key().second].insert(it.key().first, para);
    }
    return porRaiz;
}

// Queues one e-mail per workbook that has recipients and returns how many were queued. Errors are
// not caught here, so they reach the caller.
int TImpressaoFatura::EnviaPlanilhasOperacionais(const ChaveFatura& chave, const DestinatariosPlanilhas& destinatarios)
{
    korv::db::Connection& conexao = m_fatura.Conexao();
    int enviadas = 0;
    for (const PlanilhaOperacional& planilha : kPlanilhasOperacionais) {
        const QStringList para = destinatarios.value(planilha.formulario);
        if (para.isEmpty())
            continue;
        const QString assunto = planilha.comNumero ? planilha.assunto + QString::number(chave.numero) : planilha.assunto;
        korv::db::Dataset linhas(&conexao, QStringLiteral("select ext_cod_fatura, cod_grupoempresa_fat, data_fatura, data_vencimento, "
                                                          "cod_cnpj_cpf, nd, data_nd, origem, destino, remetente, destinatario, "
                                                          "valor_tot_nota_fiscal, quant_tot_volume, quant_tot_pesotaxado, "
                                                          "valor_tot_frete_nd from dbo.view_relatorio_fatura_prolan "
                                                          "where ext_cod_fatura = :n and cod_grupoempresa_fat = :g "
                                                          "order by cod_grupoempresa, num_nd"));
        linhas.setParamValues({chave.numero, chave.grupo});
        linhas.open();
        std::vector<std::vector<QVariant>> grade;
        std::vector<QVariant> titulos;
        for (int c = 0; c < linhas.fieldCount(); ++c)
            titulos.push_back(linhas.field(c).name().toUpper());
        // The column names form the first row, so an invoice without rows still produces a
        // workbook with its headings.
        grade.push_back(titulos);
        for (; !linhas.eof(); linhas.next()) {
            std::vector<QVariant> valores;
            for (int c = 0; c < linhas.fieldCount(); ++c) {
                const korv::db::Field& campo = linhas.field(c);
                // A null still adds an empty cell; skipping it would shift the rest of the row to
                // the left of its headings.
                if (campo.isNull())
                    valores.emplace_back();
                else if (campo.value().metaType() == QMetaType::fromType<Currency>())
                    valores.emplace_back(campo.asCurrency().toDouble());
                else
                    valores.push_back(campo.value());
            }
            grade.push_back(std::move(valores));
        }
        // The folder and the workbook in it are deleted when this pass of the loop ends.
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(planilha.formulario + QStringLiteral("_") + QString::number(chave.numero)
                                               + QStringLiteral(".xlsx"));
        korv::office::GravaPlanilhaXlsx(arquivo, QStringLiteral("Faturas"), grade, {});
        // Opened after the workbook is written, so no transaction waits on the file. Each workbook
        // commits its own, so a failure on the second leaves the first one recorded.
        korv::db::Transaction transacao(conexao);
        EnfileiraEmail(assunto, QStringLiteral("Segue em anexo o arquivo de faturas."), para, QString(), {arquivo});
        conexao.execute(QStringLiteral("insert into dbo.fatura_email (cod_grupoempresa, numero_fat, ds_subject, ds_address, "
                                       "id_formulario) values (:g, :n, :assunto, :para, :form)"),
                        {chave.grupo, chave.numero, assunto, para.join(QLatin1Char(';')), planilha.formulario});
        transacao.commit();
        ++enviadas;
    }
    return enviadas;
}
