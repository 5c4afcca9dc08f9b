/*
 * Adds print options, a CT-e history with its menus and a small information panel to a dispatch
 * note screen, from a widget that itself stays hidden. Instala builds the controls inside the
 * screen's own panels and then listens to the note's dataset. From then on ndMudou keeps m_grupo
 * and m_numero on the stored note being browsed and reloads the history and the receiver when it
 * changes. That pair is the key for the queries, database functions and web requests about the
 * note, and the CT-e itself comes from the selected row of the history.
 */
#include "documents/telas/UDocumentosFiscaisND.h"

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "FuncaoGlobal/UWeb.h"
#include "FuncaoGlobal/UWebFiscal.h"
#include "dispatch/UNotaDespacho.h"
#include "documents/UTextosND.h"
#include "dispatch/telas/UCadNotaDespacho.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DialogHost.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

korv::db::Connection& ConexaoCTe() { return *FDMDataBase->ADODatabase; }

// The statuses of a CT-e batch still with the tax authority: only these ask it again.
const QStringList kStatusLote{QStringLiteral("104-Lote processado"), QStringLiteral("105-Lote em processamento"),
                              QStringLiteral("103-Lote recebido com sucesso")};

// Takes names and values in turn and builds a query string. Only the values are encoded, so the
// names must be plain literals, and a last name without a value is dropped by the loop's test. The
// list nd, 15, grp, 2 gives nd=15&grp=2.
QString Consulta(const QStringList& pares)
{
    QStringList partes;
    for (int i = 0; i + 1 < pares.size(); i += 2)
        partes << pares.at(i) + QLatin1Char('=') + CodificaUrl(pares.at(i + 1));
    return partes.join(QLatin1Char('&'));
}

}  // namespace

TDocumentosFiscaisND::TDocumentosFiscaisND(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TDocumentosFiscaisND"));
    hide();
}

void TDocumentosFiscaisND::Instala(QWidget* tela)
{
    // A widget of another class leaves m_tela null and nothing is built. The methods below use
    // m_tela without testing it, so they need a successful Instala first.
    m_tela = qobject_cast<TFCadNotaDespacho*>(tela);
    if (!m_tela)
        return;
    // As a child of the screen this object is deleted together with it. The explicit hide keeps it
    // from appearing when the screen is shown, as a child would otherwise do.
    setParent(tela, Qt::Widget);
    hide();
    montaCaixas();
    montaHistorico();
    montaInformativo();
    korv::db::Dataset* nd = m_tela->Documento().Qry_NotaDespacho;
    // The signals are connected after the controls exist, because ndMudou writes to them.
    // stateChanged is needed beside scrolled: starting or ending an edit moves to no other row,
    // yet it changes whether the note counts as browsed.
    connect(nd, &korv::db::Dataset::scrolled, this, &TDocumentosFiscaisND::ndMudou);
    connect(nd, &korv::db::Dataset::stateChanged, this, &TDocumentosFiscaisND::ndMudou);
    // The screen's document goes before this object: nothing of it is read from then on.
    connect(&m_tela->Documento(), &QObject::destroyed, this, [this, nd] { disconnect(nd, nullptr, this, nullptr); });
}

void TDocumentosFiscaisND::montaCaixas()
{
    // Each box is owned by the screen's print panel and sits in its layout; only the pointer is
    // kept here.
    const auto caixa = [this](const char* nome, const QString& legenda) {
        auto* c = new QCheckBox(legenda, m_tela->pnImpressao);
        c->setObjectName(QLatin1String(nome));
        m_tela->pnImpressao->layout()->addWidget(c);
        return c;
    };
    ckbImprimeValor = caixa("ckbImprimeValor", QStringLiteral("Imprime Valor"));
    // The remembered print-values choice (the last print's, on for the configured groups).
    ckbImprimeValor->setChecked(LeIni(QStringLiteral("IMPRESSAO"), QStringLiteral("VALOR ND"), QStringLiteral("True")) ==
                                QLatin1String("True"));
    ckEtiqueta = caixa("ckEtiqueta", QStringLiteral("Imprime Etiquetas"));
    ckConfigImpressao = caixa("ckConfigImpressao", QStringLiteral("Exibir Configuração"));
    ckDacte = caixa("ckDacte", QStringLiteral("Imprime DACTE"));
}

void TDocumentosFiscaisND::montaHistorico()
{
    // The cast gives null if the tab uses another kind of layout. The grid and its menu are still
    // created then, but the label and the placing in the layout are skipped.
    auto* layout = qobject_cast<QVBoxLayout*>(m_tela->TabAlteracoes->layout());
    // Group, note number and status are set by CarregaHistoricoCTeND at each load; the third
    // argument is fixed at 0.
    qryCTeHist = new korv::db::Dataset(&ConexaoCTe(), QStringLiteral("select * from dbo.getctehist(:grp, :nd, 0, :cstat)"), this);
    qryCTeHist->setObjectName(QStringLiteral("qryCTeHist"));
    gridHistCte = new korv::ui::DBGrid(m_tela->TabAlteracoes);
    gridHistCte->setObjectName(QStringLiteral("gridHistCte"));
    gridHistCte->setDataSource(new korv::ui::DataSource(qryCTeHist, gridHistCte));
    // The titles carry accents and so are decoded as UTF-8, while the field names are plain ASCII.
    const auto coluna = [](const char* campo, const char* titulo) {
        return korv::ui::GridColumn{.fieldName = QLatin1String(campo), .title = QString::fromUtf8(titulo)};
    };
    gridHistCte->setColumns({coluna("usuario", "Usuário"), coluna("dt_situacao", "Data/Hora"), coluna("ds_situacao", "Situação"),
                             coluna("cm_situacao", "Comentários"), coluna("nr_cte", "Nr."), coluna("vl_icms", "Vl.ICMS"),
                             coluna("vl_frete", "Vl.CT-e"), coluna("ds_modal", "Modal"), coluna("ds_cte", "Tipo"),
                             coluna("ds_serv", "Serviço"), coluna("cd_cte", "Chave de Acesso")});
    // The history is only for reading, and whole rows are selected because the menu actions take
    // their key and texts from the current row.
    gridHistCte->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridHistCte->setSelectionBehavior(QAbstractItemView::SelectRows);
    if (layout) {
        layout->addWidget(new QLabel(QStringLiteral("Log de CT-e"), m_tela->TabAlteracoes));
        layout->addWidget(gridHistCte, 1);
    }
    PopupMenuCopiar = new QMenu(gridHistCte);
    PopupMenuCopiar->setObjectName(QStringLiteral("PopupMenuCopiar"));
    // The last argument puts a separator after the entry, which is how the menu is split into
    // groups.
    const auto item = [this](const char* nome, const QString& texto, void (TDocumentosFiscaisND::*acao)(), bool separador) {
        QAction* a = PopupMenuCopiar->addAction(texto, this, acao);
        a->setObjectName(QLatin1String(nome));
        if (separador)
            PopupMenuCopiar->addSeparator();
    };
    item("Copiar1", QStringLiteral("&Copiar chave de acesso"), &TDocumentosFiscaisND::Copiar1Click, false);
    item("ConsultarnoSEFAZ1", QStringLiteral("Consultar no &SEFAZ"), &TDocumentosFiscaisND::ConsultarnoSEFAZ1Click, false);
    item("VisualizarDACTE1", QStringLiteral("&Visualizar DACTE"), &TDocumentosFiscaisND::VisualizarDACTE1Click, true);
    item("ObterProtocolodeAutorizao1", QStringLiteral("Consultar Protocolo de Autorização"),
         &TDocumentosFiscaisND::ObterProtocolodeAutorizao1Click, true);
    item("CancelarCTe1", QStringLiteral("Cancelar CT-e"), &TDocumentosFiscaisND::CancelarCTe1Click, true);
    item("VincularCTe1", QStringLiteral("Vincular CT-e"), &TDocumentosFiscaisND::VincularCTe1Click, true);
    item("DesmembrarCTedeComplemento1", QStringLiteral("Desmembrar CT-e de Complemento"),
         &TDocumentosFiscaisND::DesmembrarCTedeComplemento1Click, true);
    item("ForaremissocomFreteMnimo1", QStringLiteral("Emitir CT-e com Frete Mínimo"),
         &TDocumentosFiscaisND::ForaremissocomFreteMnimo1Click, true);
    item("FiltrarStatus1", QStringLiteral("Filtrar Status"), &TDocumentosFiscaisND::FiltrarStatus1Click, false);
    gridHistCte->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position relative to its viewport, so it is the viewport that
    // maps it to the screen. Mapping from the grid itself would shift the menu by the size of the
    // headers.
    connect(gridHistCte, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& ponto) { PopupMenuCopiar->popup(gridHistCte->viewport()->mapToGlobal(ponto)); });

    // This grid belongs to the screen and is found by its object name, the same one
    // BuscaChaveAcessoLogDocto uses. Without it the log has no copy menu and everything else still
    // works.
    if (auto* log = m_tela->findChild<korv::ui::DBGrid*>(QStringLiteral("DBGrid3"))) {
        popUpMenuLogCTRCTA = new QMenu(log);
        popUpMenuLogCTRCTA->setObjectName(QStringLiteral("popUpMenuLogCTRCTA"));
        popUpMenuLogCTRCTA->addAction(QStringLiteral("Copiar Chave de Acesso"), this, &TDocumentosFiscaisND::Copiarchavedeacesso1Click)
            ->setObjectName(QStringLiteral("Copiarchavedeacesso1"));
        log->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(log, &QWidget::customContextMenuRequested, this,
                [this, log](const QPoint& ponto) { popUpMenuLogCTRCTA->popup(log->viewport()->mapToGlobal(ponto)); });
    }
}

// The three boxes are filled elsewhere: CarregaHistoricoCTeND sets the access key and the status,
// and CarregaRecebedorND sets the receiver.
void TDocumentosFiscaisND::montaInformativo()
{
    auto* caixas = new QWidget(m_tela->TabInformativo);
    auto* formulario = new QFormLayout(caixas);
    const auto edit = [&](const char* nome, const QString& rotulo) {
        auto* e = new QLineEdit(caixas);
        e->setObjectName(QLatin1String(nome));
        e->setReadOnly(true);
        formulario->addRow(rotulo, e);
        return e;
    };
    edtChaveAcesso = edit("edtChaveAcesso", QStringLiteral("Chave de Acesso do Último CT-e"));
    edtStatusCTe = edit("edtStatusCTe", QStringLiteral("Status do CT-e"));
    edtRecebedor = edit("edtRecebedor", QStringLiteral("Nome do Recebedor"));
    if (QLayout* layout = m_tela->TabInformativo->layout())
        layout->addWidget(caixas);
}

// Runs at each scroll and state change of the note, so it queries only when the note differs from
// the remembered one. Browsing note 150 of group 2 loads it and remembers 2 and 150. Starting an
// edit sets both to 0, and the return to browsing then finds a difference and loads the same note
// again.
void TDocumentosFiscaisND::ndMudou()
{
    TNotaDespacho& nota = m_tela->Documento();
    const korv::db::Dataset& nd = *nota.Qry_NotaDespacho;
    // Requiring the browse state leaves out insertion and editing, when the fields may hold values
    // that are not stored yet.
    const bool aberta = nd.isActive() && !nd.isEmpty() && nd.state() == korv::db::DatasetState::Browse;
    const int grupo = aberta ? nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asInteger() : 0;
    const int numero = aberta ? nd.fieldByName(QStringLiteral("NUMERO_ND")).asInteger() : 0;
    // The route of the stored note, shown while it is browsed.
    if (!aberta)
        m_tela->lblRota->clear();
    else if (m_tela->lblRota->text().isEmpty() || grupo != m_grupo || numero != m_numero)
        m_tela->lblRota->setText(TrechoND(nota.Conexao(), grupo, numero));
    // A note closed (edited, searched again, saved) is read again when it is shown: its CT-e may
    // have been authorised meanwhile.
    if (!aberta) {
        m_grupo = m_numero = 0;
        return;
    }
    if (grupo == m_grupo && numero == m_numero)
        return;
    // The pair is set before the two loads because both take it as their query parameters.
    m_grupo = grupo;
    m_numero = numero;
    CarregaHistoricoCTeND(0);
    CarregaRecebedorND();
}

// Loads the history filtered by status, and the key and status of the note's CT-e whatever the
// filter. The status is remembered so that executaCTe can reload the same view; 0 is passed where
// no particular status was asked for.
void TDocumentosFiscaisND::CarregaHistoricoCTeND(int status)
{
    m_status = status;
    qryCTeHist->close();
    qryCTeHist->setParamValues({m_grupo, m_numero, status});
    qryCTeHist->open();
    edtChaveAcesso->clear();
    edtStatusCTe->clear();
    // A failure of this second lookup is shown in the status box, so that browsing can go on. The
    // history query above is outside the try, and its errors reach the caller. Without a row both
    // boxes stay cleared.
    try {
        korv::db::Dataset info(&ConexaoCTe(), QStringLiteral("select cd_cte, cm_autorizacao from dbo.getcteinfbynd(:grp, :nd)"));
        info.setParamValues({m_grupo, m_numero});
        info.open();
        if (!info.isEmpty()) {
            edtChaveAcesso->setText(info.field(0).asString());
            edtStatusCTe->setText(info.field(1).asString());
        }
    } catch (const std::exception& falha) {
        edtStatusCTe->setText(QString::fromUtf8(falha.what()));
    }
}

void TDocumentosFiscaisND::CarregaRecebedorND()
{
    // Cleared before the query, so a note without a delivery row shows no receiver.
    edtRecebedor->clear();
    korv::db::Dataset entrega(&ConexaoCTe(), QStringLiteral("select retorna_recebedor, retorna_rg from "
                                                            "dbo.stored_fk_nota_despacho_data_entrega(:grp, :nd)"));
    entrega.setParamValues({m_grupo, m_numero});
    entrega.open();
    if (entrega.isEmpty())
        return;
    QString texto = entrega.field(0).asString();
    // The second value is added only if it is not blank. A name N with 123 is shown as "N RG:
    // 123", and without the number just as N.
    if (!entrega.field(1).asString().trimmed().isEmpty())
        texto += QStringLiteral(" RG: ") + entrega.field(1).asString().trimmed();
    edtRecebedor->setText(texto);
}

// Returns an empty text when there is no row, so the menu actions can read fields without testing
// the grid themselves.
QString TDocumentosFiscaisND::campoSelecionado(const char* nome) const
{
    return qryCTeHist->isActive() && !qryCTeHist->isEmpty() ? qryCTeHist->fieldByName(QLatin1String(nome)).asString() : QString();
}

QString TDocumentosFiscaisND::chaveSelecionada() const { return campoSelecionado("cd_cte").trimmed(); }

bool TDocumentosFiscaisND::pergunta(const QString& texto)
{
    return MensagemSistema(m_tela, texto, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void TDocumentosFiscaisND::Copiar1Click()
{
    if (!qryCTeHist->isActive() || qryCTeHist->isEmpty())
        return;
    const QString chave = chaveSelecionada();
    // A row without an access key copies its comment instead, so the entry is useful for those
    // rows too.
    QGuiApplication::clipboard()->setText(chave.isEmpty() ? campoSelecionado("cm_situacao") : chave);
}

void TDocumentosFiscaisND::ConsultarnoSEFAZ1Click()
{
    // The key is also put on the clipboard, ready to be pasted into the page. With an empty
    // history the clipboard keeps what it had.
    if (qryCTeHist->isActive() && !qryCTeHist->isEmpty())
        QGuiApplication::clipboard()->setText(chaveSelecionada());
    AbrePaginaWeb(QStringLiteral("Consultar no SEFAZ"), ServidorWebFabricante() + QStringLiteral("consultaCTe.asp?ca=") + chaveSelecionada());
}

void TDocumentosFiscaisND::VisualizarDACTE1Click()
{
    VisualizaDACTE(chaveSelecionada());
}

// Brings the CT-e's status up to date and shows it. The web server is asked only if the row's
// whole comment is one of the batch texts; for other rows the database is simply read again. The
// server's reply is not used: the message shows the status box, which the reload has just filled.
// That reload passes 0 and so drops a status filter.
void TDocumentosFiscaisND::ObterProtocolodeAutorizao1Click()
{
    if (kStatusLote.contains(campoSelecionado("cm_situacao").trimmed())) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QString erro;
        PedeWeb(ServidorWebFabricante() + QStringLiteral("korvctrl/cte/cte.aspx?v=1&") +
                    Consulta({QStringLiteral("session"), SessaoWebUsuario(), QStringLiteral("nd"), QString::number(m_numero),
                              QStringLiteral("grp"), QString::number(m_grupo), QStringLiteral("ca"), chaveSelecionada()}),
                &erro);
        // Restored before any message is shown, so that the box does not appear under the wait
        // cursor. Each override has to be paired with one restore, since Qt stacks them.
        QApplication::restoreOverrideCursor();
        if (!erro.isEmpty())
            MensagemSistema(m_tela, erro, MB_ICONERROR);
    }
    CarregaHistoricoCTeND(0);
    MensagemSistema(m_tela, edtStatusCTe->text(), MB_ICONINFORMATION);
}

// Only opens the page, where the cancelling goes on. The history is not reloaded from here.
void TDocumentosFiscaisND::CancelarCTe1Click()
{
    // The record's own group and number, never what an edit of the screen holds.
    AbrePaginaWeb(QStringLiteral("Cancelar CT-e"),
                  UrlBaseWeb + QStringLiteral("cancelCTe.asp?") +
                      Consulta({QStringLiteral("session"), SessaoWebUsuario(), QStringLiteral("nd"), QString::number(m_numero),
                                QStringLiteral("grp"), QString::number(m_grupo), QStringLiteral("ca"), chaveSelecionada()}));
}

// The common path of the menu entries that run a database function: ask, run, show the text it
// returns and reload. A "no" or an exception ends it without a reload, while an empty message is
// just not shown. Whoever adds an entry has to pass comChave according to the function's number of
// arguments.
void TDocumentosFiscaisND::executaCTe(const char* funcao, bool comChave, const QString& textoPergunta, int icone, bool recarrega)
{
    if (!pergunta(textoPergunta))
        return;
    try {
        // The function's name comes from this file, never from input.
        const QString sql = comChave ? QStringLiteral("select ret_msg from dbo.%1(:grp, :nd, :cdcte)").arg(QLatin1String(funcao))
                                     : QStringLiteral("select ret_msg from dbo.%1(:grp, :nd)").arg(QLatin1String(funcao));
        // The values follow the order of the placeholders, and comChave governs both. With true
        // they are group, note and key for (:grp, :nd, :cdcte); with false only the first two.
        QVariantList valores{m_grupo, m_numero};
        if (comChave)
            valores << chaveSelecionada();
        const QString mensagem = ConexaoCTe().queryValue(sql, valores).toString().trimmed();
        if (!mensagem.isEmpty())
            MensagemSistema(m_tela, mensagem, icone);
    } catch (const std::exception& falha) {
        MensagemSistema(m_tela, QString::fromUtf8(falha.what()), MB_ICONERROR);
        return;
    }
    if (recarrega)
        CarregaHistoricoCTeND(m_status);
}

void TDocumentosFiscaisND::VincularCTe1Click()
{
    executaCTe("stored_atrela_cte_liberado_nd_ext", true,
               QStringLiteral("Deseja vincular o CT-e %1 a esta ND?").arg(chaveSelecionada()), MB_ICONINFORMATION, true);
}

void TDocumentosFiscaisND::DesmembrarCTedeComplemento1Click()
{
    executaCTe("stored_desmembrar_cte_complementar", true,
               QStringLiteral("Deseja desmembrar o CT-e de Complemento %1 desta ND?").arg(chaveSelecionada()), MB_ICONINFORMATION, true);
}

// Acts on the note as a whole, so no access key is sent and no row has to be selected. The history
// is not reloaded afterwards.
void TDocumentosFiscaisND::ForaremissocomFreteMnimo1Click()
{
    executaCTe("stored_gerar_cte_frete_minimo", false, QStringLiteral("Deseja emitir o CT-e desta ND com o frete mínimo?"),
               MB_ICONWARNING, false);
}

void TDocumentosFiscaisND::FiltrarStatus1Click()
{
    const std::optional<QString> resposta = korv::ui::DialogHost::inputText(
        m_tela, QStringLiteral("Filtrar histórico do CT-e"), QStringLiteral("Informe o status:"), QStringLiteral("100"));
    bool numero = false;
    // An absent answer counts as 100, the value suggested in the dialog. Text that is not a whole
    // number turns the filter into 0: " 101 " gives 101 and "abc" gives 0.
    const int status = resposta.value_or(QStringLiteral("100")).trimmed().toInt(&numero);
    CarregaHistoricoCTeND(numero ? status : 0);
}

// Finds the access key of the document in the log's current row: the stored key if there is one,
// otherwise the one the web server returns for that document. The result is empty when the log has
// no row, and also when the server gives no key, after a warning to the user.
QString TDocumentosFiscaisND::BuscaChaveAcessoLogDocto()
{
    auto* log = m_tela->findChild<korv::ui::DBGrid*>(QStringLiteral("DBGrid3"));
    korv::db::Dataset* linhas = log ? log->dataset() : nullptr;
    if (!linhas || !linhas->isActive() || linhas->isEmpty())
        return {};
    const QString guardada = linhas->fieldByName(QStringLiteral("cd_chaveacesso")).asString().trimmed();
    if (!guardada.isEmpty())
        return guardada;
    // The acronym CTA is sent as type A and every other acronym as R.
    const QString tipo = linhas->fieldByName(QStringLiteral("sigla_docto")).asString().trimmed() == QLatin1String("CTA")
                             ? QStringLiteral("A")
                             : QStringLiteral("R");
    // Keeps what follows the first hyphen: "001-12345" gives 12345 and "1-2-3" gives 2-3. A number
    // without a hyphen gives an empty text.
    const QString documento = linhas->fieldByName(QStringLiteral("num_doc")).asString().section(QLatin1Char('-'), 1, -1).trimmed();
    QString erro;
    const QString resposta =
        PedeWeb(ServidorWebFabricante() + QStringLiteral("korvctrl/cte/cte.aspx?") +
                    Consulta({QStringLiteral("session"), SessaoWebUsuario(), QStringLiteral("grp"),
                              linhas->fieldByName(QStringLiteral("cod_grupoempresa")).asString(), QStringLiteral("nd"),
                              linhas->fieldByName(QStringLiteral("numero_nd")).asString(), QStringLiteral("nrDocto"), documento,
                              QStringLiteral("tpDocto"), tipo}),
                &erro);
    // A CT-e access key has 44 characters, so a reply of another length, such as an error text or
    // nothing, is not taken for a key.
    if (resposta.size() == 44)
        return resposta;
    MensagemSistema(m_tela, QStringLiteral("Não foi possível definir a chave de acesso!"), MB_ICONWARNING);
    return {};
}

void TDocumentosFiscaisND::Copiarchavedeacesso1Click()
{
    const QString chave = BuscaChaveAcessoLogDocto();
    // The length is tested again because a key stored in the log is returned whatever its size. An
    // empty result needs no message here: either there was no row, or the search has already
    // warned.
    if (chave.size() == 44)
        QGuiApplication::clipboard()->setText(chave);
}
