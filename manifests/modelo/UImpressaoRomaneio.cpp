/*
 * Decides which document of the current manifest is printed and runs the matching report. Imprimir
 * asks the database for permission and then prints labels or calls the screen's options callback;
 * ImprimirOpcoes acts on the chosen options and answers whether the dialog may close. Most report
 * runs meet in executa, which records the request and opens the preview. The full manifest
 * normally goes through ImprimeROLComControle, which holds a print control kept by the database
 * meanwhile. ImpressaoSubstituta links a refused pre-manifest to the full print that replaces it.
 */
#include "manifests/modelo/UImpressaoRomaneio.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include "FuncaoGlobal/UArquivos.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "FuncaoGlobal/URelatorio.h"
#include "FuncaoGlobal/UWeb.h"
#include "manifests/modelo/URomaneio.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/report/Relatorio.h"

namespace {

const QString kImprimeRol = QStringLiteral("IMPRIME_ROL.rpt");
const QString kPreRol = QStringLiteral("PREROL.rpt");
const QString kRelacaoAwb = QStringLiteral("RELACAO_AWB.rpt");
const QString kRecebimento = QStringLiteral("RelatorioRecebimentoColetaRetiradaAwb.rpt");

QString baseRelatorio(const QString& arquivo)
{
    // "PREROL.rpt" gives "PREROL"; a name without a dot comes back whole, because left(-1) returns
    // all of it.
    return arquivo.left(arquivo.lastIndexOf(QLatin1Char('.')));
}

}  // namespace

int TImpressaoRomaneio::grupo() const
{
    // Read from the dataset's current row at each call, so moving QryRomaneio during a print would
    // change which manifest is printed.
    return m_romaneio.QryRomaneio->fieldByName(QStringLiteral("COD_GRP_EMP_ORIGEM")).asInteger();
}

int TImpressaoRomaneio::numero() const
{
    return m_romaneio.QryRomaneio->fieldByName(QStringLiteral("NUMERO_SEQ")).asInteger();
}

void TImpressaoRomaneio::Imprimir(bool etiquetas, bool adicional)
{
    const QString recusa = m_romaneio.Conexao()
                               .queryValue(QStringLiteral("select ret_msg from dbo.stored_verifica_imprimir_rol(:grp, :num)"),
                                           {grupo(), numero()})
                               .toString()
                               .trimmed();
    // Any text from the check is a refusal and is shown as it came; only a blank answer lets the
    // print go on.
    if (!recusa.isEmpty()) {
        m_romaneio.mensagem(recusa, QStringLiteral("Aviso"), RomaneioAviso);
        return;
    }
    // Labels end the call here, so `adicional` has no effect together with them.
    if (etiquetas) {
        ImprimeEtiquetasGEDRomaneio();
        return;
    }
    if (Tela.opcoes)
        Tela.opcoes();
    if (adicional)
        ImprimeROLManual();
}

FimImpressaoRol TImpressaoRomaneio::ImprimirOpcoes(const OpcoesImpressaoRol& opcoes)
{
    const QString g = QString::number(grupo());
    const QString n = QString::number(numero());
    // The options are tried in a fixed order and the first that applies wins: with both roteiro
    // and recebimento set, only the route page opens.
    if (opcoes.roteiro) {
        AbrePaginaWeb(QString(), ServidorWebFabricante() + QStringLiteral("maps/Roteiro.aspx?session=") + SessaoWebUsuario()
                                     + QStringLiteral("&grp=") + g + QStringLiteral("&rol=") + n);
        return FimImpressaoRol::FicaAberto;
    }
    if (opcoes.mdfe) {
        if (Tela.geraMdfe)
            Tela.geraMdfe(grupo(), numero());
        else
            m_romaneio.mensagem(QStringLiteral("MDF-e não está disponível nesta versão."));
        return FimImpressaoRol::FicaAberto;
    }
    // Cleared on each run that gets this far, or a substitution made earlier would make ImprimeROL
    // skip its loading check.
    ImpressaoSubstituta = false;
    if (opcoes.recebimento) {
        const bool semDescarga = m_romaneio.Conexao()
                                     .queryValue(QStringLiteral("select not exists (select 1 from dbo.romaneio_descarregamento "
                                                                "where cod_grp_emp_origem = :grp and numero_seq = :num)"),
                                                 {grupo(), numero()})
                                     .toBool();
        // The receipt report needs an unloading row for the manifest; without one the user is told
        // and nothing is printed.
        if (semDescarga) {
            m_romaneio.mensagem(QStringLiteral("Chegada do motorista não efetuada!"), QStringLiteral("Aviso"), RomaneioAviso);
            return FimImpressaoRol::FicaAberto;
        }
        executa(kRecebimento, {g, n, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1")});
        return FimImpressaoRol::FicaAberto;
    }
    if (m_romaneio.QryRomaneio->fieldByName(QStringLiteral("PRE_ROL")).asBoolean()) {
        const QString carregamento = verificaCarregamento();
        if (!carregamento.isEmpty()) {
            // The loading check refuses the pre-manifest: the full manifest goes instead.
            korv::db::Dataset& rol = *m_romaneio.QryRomaneio;
            // Only a dataset that was merely browsing is put into edit and posted. If the user is
            // already editing, the new value joins the pending changes and is saved or dropped
            // with them.
            const bool navegando = rol.state() == korv::db::DatasetState::Browse;
            if (navegando)
                rol.edit();
            rol.fieldByName(QStringLiteral("PRE_ROL")).setValue(false);
            if (navegando)
                rol.post();
            if (m_romaneio.Tela.atualiza)
                m_romaneio.Tela.atualiza();
            m_romaneio.mensagem(carregamento, QStringLiteral("Informação"), RomaneioInformacao);
            // The refusal has just been shown, so ImprimeROL must not run the same check and stop
            // on it again.
            ImpressaoSubstituta = true;
            ImprimeROL(opcoes);
            return FimImpressaoRol::Fecha;
        }
        if (Tela.minimiza)
            Tela.minimiza();
        executa(kPreRol, {g, n, g, n});
        return FimImpressaoRol::FicaAberto;
    }
    // Reached only when PRE_ROL is false, so a pre-manifest never prints the cargo list.
    if (opcoes.relacaoCargas) {
        if (Tela.minimiza)
            Tela.minimiza();
        executa(kRelacaoAwb, {g, n, SessaoWebUsuario()});
        return FimImpressaoRol::FicaAberto;
    }
    ImprimeROLComControle(opcoes);
    return FimImpressaoRol::Fecha;
}

// The loading check's message, trimmed; an error of the check is shown and counts as silent.
QString TImpressaoRomaneio::verificaCarregamento()
{
    try {
        // A blank answer means that loading raises no objection. Both callers treat any other text
        // as a refusal of the document they were about to print.
        return m_romaneio.Conexao()
            .queryValue(QStringLiteral("select ret_msg from dbo.stored_verifica_carregamento_imprime_rol(:grp, :num, null)"),
                        {grupo(), numero()})
            .toString()
            .trimmed();
    } catch (const korv::db::DbError& erro) {
        m_romaneio.mensagem(erro.userMessage(), QStringLiteral("Informação"), RomaneioInformacao);
        return {};
    }
}

bool TImpressaoRomaneio::ImprimeROL(const OpcoesImpressaoRol& opcoes)
{
    // Status "E" marks a settled manifest, which prints only if the user confirms.
    if (m_romaneio.QryRomaneio->fieldByName(QStringLiteral("STATUS")).asString() == QLatin1String("E")
        && !m_romaneio.pergunta(QStringLiteral("Romaneio já liquidado. Deseja continuar?"), QStringLiteral("Informação")))
        return false;
    const QString g = QString::number(grupo());
    const QString n = QString::number(numero());
    m_romaneio.Conexao().execute(QStringLiteral("select dbo.stored_verifica_carregamento_rol(:grp, :num, null)"), {g, n});
    if (!ImpressaoSubstituta) {
        const QString carregamento = verificaCarregamento();
        if (!carregamento.isEmpty()) {
            m_romaneio.mensagem(carregamento, QStringLiteral("Informação"), RomaneioInformacao);
            return false;
        }
    }
    // The report file is fetched before the window is minimised, so a failed download leaves the
    // screen as it was.
    if (!BaixaRelatorio(kImprimeRol))
        return false;
    if (Tela.minimiza)
        Tela.minimiza();
    const QString ordem = QString::number(opcoes.ordenacao);
    // Separate documents mean three runs, with "E", "C" and "A" as the fourth parameter, each
    // opening its own preview; otherwise the loop runs once.
    const QStringList tipos = opcoes.separarDocumentos ? QStringList{QStringLiteral("E"), QStringLiteral("C"), QStringLiteral("A")}
                                                       : QStringList{QString()};
    for (const QString& tipo : tipos)
        executa(kImprimeRol, {g, n, ordem, tipo, g, n});
    if (Tela.liberaNovo)
        Tela.liberaNovo();
    return true;
}

bool TImpressaoRomaneio::ImprimeROLComControle(const OpcoesImpressaoRol& opcoes)
{
    // Waits without a limit until the control is granted. A supplied `aguarda` has to do the
    // pausing itself, or the query repeats without a break.
    while (!TomaControle()) {
        if (Tela.aguarda)
            Tela.aguarda();
        else
            QThread::sleep(1);
    }
    bool impresso = false;
    try {
        impresso = ImprimeROL(opcoes);
    } catch (...) {
        // The control is released on failure too, otherwise later prints would wait in the loop
        // above. The error still reaches the caller.
        LiberaControle();
        throw;
    }
    LiberaControle();
    return impresso;
}

bool TImpressaoRomaneio::TomaControle()
{
    return m_romaneio.Conexao().queryValue(QStringLiteral("select dbo.rol_toma_impressao()")).toBool();
}

void TImpressaoRomaneio::LiberaControle()
{
    m_romaneio.Conexao().execute(QStringLiteral("select dbo.rol_libera_impressao()"));
}

void TImpressaoRomaneio::ImprimeROLManual()
{
    const QString arquivo = CaminhoPastaSistema(QStringLiteral("rolmanual.xls"));
    // The old copy goes first, so a failed download does not leave an outdated sheet in the
    // folder.
    QFile::remove(arquivo);
    if (BaixaArquivo(UrlBaseWeb + PastaRelatoriosWeb + QStringLiteral("rolmanual.xls"), arquivo))
        ExecutaArquivo(arquivo, QStringLiteral("print"));
}

void TImpressaoRomaneio::ImprimeEtiquetasGEDRomaneio()
{
    m_romaneio.PreparaEtiquetasEntrega();
    if (Tela.etiquetas)
        Tela.etiquetas();
}

// Runs one report to the preview window; its parameters are bound in the report's own order.
void TImpressaoRomaneio::executa(const QString& relatorio, const QVariantList& parametros)
{
    // Recorded before the report is loaded, so a request whose definition fails to load is still
    // in the list.
    Pedidos << PedidoImpressaoRol{relatorio, parametros};
    korv::report::Relatorio rel(korv::report::CarregaDefinicao(baseRelatorio(relatorio)));
    const QList<korv::report::Parametro>& nomes = rel.definicao().parametros;
    // Values are matched to names by position and the loop stops at the shorter list. Changing the
    // parameter order in a report therefore means changing the calls above.
    for (int i = 0; i < nomes.size() && i < parametros.size(); ++i)
        rel.defineParametro(nomes[i].nome, parametros[i]);
    ExecutaCrystal(rel, SaidaRelatorio::Janela);
}
