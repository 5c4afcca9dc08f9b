/*
 * Edits collector bags, one row of dbo.cad_sacos at a time, on top of the shared TFCadModel form.
 * The controls write to the Qry row through ds, and saving loads that row into STORED_IAE_SACOS,
 * whose @EXISTE answer tells whether the bag was refused. A save covers either the one bag shown
 * or, with the batch box ticked, a run of consecutive numbers. Every reload after a save or a
 * search goes through reabre, which leaves edit mode and opens the row by its number. The search
 * panel's grid shares the same ds, so the row it finds is already the one on the form when the
 * panel closes.
 */
#include "manifests/tela/UCadSacos.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/DbError.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"

namespace {

// The search panel adds its 174 pixels under the bag (225 and 399 on the original layout).
constexpr int kAlturaPainelPesquisa = 174;

}  // namespace

// The list is split from one string on the first call and kept for the life of the program, so the
// reference returned stays valid. Codes are separated by exactly one space: a double space would
// add an empty entry to the combo.
const QStringList& TFCadSacos::Locais()
{
    static const QStringList locais = QStringLiteral(
        "AAX ACA ACR ADA AFL AGD AJU ANG APU AQA ARG ARQ ARR ARU ATM AUX AVA BAC BAR BAU BAZ BBC BCR BEL BHZ BNU BPG BPS "
        "BRA BSB BVB BVH BVS CAB CAC CAE CAF CAM CAW CCH CCI CCM CDJ CGB CGR CIZ CKS CMG CMP COL CON CPN CPQ CPS CPV CRT "
        "CSL CTN CWB CXJ CZS DIA DIQ DIV DOU ERM ERN FBE FBO FEN FEX FLN FOR FRC FST FTL GEL GJM GNM GON GPB GRP GRV GUA "
        "GUZ GVR GYN HIA IGT IGU IMP IND IOS IPN ITA ITB ITJ ITN JAC JAE JAG JAR JCB JDF JDO JOI JPA JPR JUA JUI JUN LAJ "
        "LBR LDB LEC LVB MAB MAC MAO MBZ MCP MCZ MEQ MEU MGF MII MNC MNX MOC MQH MRI MRT NAT NIT NOV NQL NRP NVT OAL OPS "
        "OUS PAV PCS PDU PES PET PFB PGZ PHB PIB PIN PMG PMI PMT PMW PNB PNZ POA PPB PPP PPY PRG PTN PTO PVH QXD RAO RBB "
        "RBR RDC REC RIA RIG RIO ROI ROO SAO SAP SBC SBL SCA SCM SDU SFD SJK SJL SJP SKM SLZ SMT SOD SPE SPO SRA SRS SSA "
        "SSZ STA STD STL STM STZ SXO SXX TBT TEL TER TFF TGQ THE TMT TOW TRE TUR TUZ UBA UDI UNA URG VAG VCA VDC VIA VIX "
        "VLP VOL VXD XAP ZEI").split(QLatin1Char(' '));
    return locais;
}

// Order matters here: the radio group, combo, batch box and final number are built first because
// DeclaraCampos places them as ready-made controls, and Edit, Controle and Rotulo are asked for a
// field only after it has been declared. FormCreate comes last, when the query, the procedure, the
// controls and SetVar's settings are all in place.
TFCadSacos::TFCadSacos(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadSacos"));
    setWindowTitle(QStringLiteral("Cadastro de sacos coletores"));
    setWindowFlag(Qt::Tool);
    // existe and retornasaco are the procedure's answers; they ride in the row so that it fills
    // the procedure whole.
    Qry->setSql(QStringLiteral("select numero_saco, data_cadastro, data_inativacao, flg_ativo, valor_unitario, sig_local, "
                               "usuario, data_alteracao, null::integer as existe, null::integer as retornasaco "
                               "from dbo.cad_sacos where numero_saco = :n_saco"));
    Qry->setObjectName(QStringLiteral("Qry_CadSacos"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_SACOS"));
    Stored->setObjectName(QStringLiteral("Stored_IAE_Sacos"));

    DBR_Status = new korv::ui::DBRadioGroup(QStringLiteral("Status do Saco Coletor"), Painel);
    DBR_Status->setObjectName(QStringLiteral("DBR_Status"));
    DBR_Status->setItems({QStringLiteral("Ativo"), QStringLiteral("Inativo"), QStringLiteral("Perdido")},
                         {QStringLiteral("A"), QStringLiteral("I"), QStringLiteral("P")});
    DBR_Status->bind(ds, QStringLiteral("FLG_ATIVO"));
    DBCBox_Local = new korv::ui::DBComboBox(Painel);
    DBCBox_Local->setObjectName(QStringLiteral("DBCBox_Local"));
    DBCBox_Local->addItems(Locais());
    DBCBox_Local->setListOnly(true);
    DBCBox_Local->bind(ds, QStringLiteral("SIG_LOCAL"));
    CBox_Lote = new QCheckBox(QStringLiteral("Cadastrar lote"), Painel);
    CBox_Lote->setObjectName(QStringLiteral("CBox_Lote"));
    Edt_SacoFinal = new QLineEdit(Painel);
    Edt_SacoFinal->setObjectName(QStringLiteral("Edt_SacoFinal"));
    Edt_SacoFinal->setMaxLength(10);

    DeclaraCampos({
        {{.campo = "NUMERO_SACO", .rotulo = "Nº Saco Coletor (Inicial)", .tipo = TipoCampo::Numero, .obrigatorio = true,
          .nome = "DBEdt_Saco", .largura = 12},
         {.campo = "LOTE", .rotulo = "", .pronto = CBox_Lote},
         {.campo = "SACO_FINAL", .rotulo = "Nº Saco Coletor (Final)", .pronto = Edt_SacoFinal}},
        {{.campo = "DATA_CADASTRO", .rotulo = "Data Inclusão", .tipo = TipoCampo::Data, .nome = "DBEdt_DataCad"},
         {.campo = "DATA_INATIVACAO", .rotulo = "Data Inativação", .tipo = TipoCampo::Data, .nome = "DBEdt_DataInat"},
         {.campo = "VALOR_UNITARIO", .rotulo = "Valor Uni. do Saco", .tipo = TipoCampo::Numero, .nome = "DBEdt_Valor"}},
        {{.campo = "FLG_ATIVO", .rotulo = "", .colunas = 2, .pronto = DBR_Status},
         {.campo = "SIG_LOCAL", .rotulo = "Local", .pronto = DBCBox_Local}},
        {{.campo = "DATA_ALTERACAO", .rotulo = "Dt. Alteração", .tipo = TipoCampo::Leitura, .nome = "DBEdt_DataAteracao"},
         {.campo = "USUARIO", .rotulo = "Usuário", .tipo = TipoCampo::Leitura, .nome = "DBEdt_Usuario"}},
    });
    Edit(QStringLiteral("NUMERO_SACO"))->setMaxLength(10);
    Edit(QStringLiteral("VALOR_UNITARIO"))->installEventFilter(this);
    Controle(QStringLiteral("DATA_CADASTRO"))->installEventFilter(this);
    AoSair(Edit(QStringLiteral("VALOR_UNITARIO")), this, [this] { valorZeroSeVazio(); });

    auto* pesquisa = new QWidget(this);
    pesquisa->setObjectName(QStringLiteral("PnlPesquisa"));
    auto* layoutPesquisa = new QVBoxLayout(pesquisa);
    auto* linha = new QHBoxLayout;
    layoutPesquisa->addLayout(linha);
    auto* rotulo = new QLabel(QStringLiteral("Nº Saco Coletor"), pesquisa);
    rotulo->setObjectName(QStringLiteral("LblPesquisa"));
    linha->addWidget(rotulo);
    Edt_Pesquisa = new QLineEdit(pesquisa);
    Edt_Pesquisa->setObjectName(QStringLiteral("Edt_Pesquisa"));
    linha->addWidget(Edt_Pesquisa);
    Localizar = new QPushButton(QStringLiteral("Localizar"), pesquisa);
    Localizar->setObjectName(QStringLiteral("Localizar"));
    linha->addWidget(Localizar);
    linha->addStretch(1);
    // Bound to the form's own ds, the grid shows at most what Qry holds, which is the bag selected
    // by number.
    DBG_Pesquisa = CriaGradeLista(pesquisa, QStringLiteral("DBG_Pesquisa"), ds,
                                  {{.fieldName = "NUMERO_SACO", .title = "Nº Saco Coletor"},
                                   {.fieldName = "DATA_CADASTRO", .title = "Data de Cadastro"},
                                   {.fieldName = "FLG_ATIVO", .title = "Status"},
                                   {.fieldName = "VALOR_UNITARIO", .title = "Valor"},
                                   {.fieldName = "SIG_LOCAL", .title = "Local"},
                                   {.fieldName = "DATA_INATIVACAO", .title = "Data de Inativação"}});
    layoutPesquisa->addWidget(DBG_Pesquisa);
    if (auto* principal = qobject_cast<QBoxLayout*>(layout()))
        principal->addWidget(pesquisa);
    // Hidden at first; PesquisarClick and FechaPesquisa change visibility and window height
    // together, so showing the panel anywhere else would upset the height.
    pesquisa->setVisible(false);
    Edt_Pesquisa->installEventFilter(this);
    DBG_Pesquisa->installEventFilter(this);

    AoClicar(Localizar, this, [this] { LocalizarClick(); });
    connect(DBR_Status, &korv::ui::DBRadioGroup::itemClicked, this, [this] { ExecutaAcao(this, [this] { DBR_StatusClick(); }); });
    connect(CBox_Lote, &QCheckBox::clicked, this, [this] { ExecutaAcao(this, [this] { CBox_LoteClick(); }); });
    connect(DBG_Pesquisa, &QAbstractItemView::doubleClicked, this, [this] { FechaPesquisa(); });

    SetVar({.nivel2 = "Cadastro", .nivel3 = "Saco Coletor", .nivel4 = "Cadastro de Saco Coletor",
            .paramRetorno1 = "@RETORNASACO"});
    FormCreate();
}

bool TFCadSacos::inativo() const
{
    return Qry->isActive() && Qry->fieldByName(QStringLiteral("FLG_ATIVO")).asString() == QLatin1String("I");
}

// The date and its label are enabled only while an action is under way and the status is I. It has
// to be called again after anything that changes the action, the status or the enabled state of
// the fields.
void TFCadSacos::mostraDataInativacao()
{
    const bool ativa = !Acao().isEmpty() && inativo();
    Controle(QStringLiteral("DATA_INATIVACAO"))->setEnabled(ativa);
    Rotulo(QStringLiteral("DATA_INATIVACAO"))->setEnabled(ativa);
}

// The base class runs first because it sets the fields as a group; the exceptions are then applied
// over its result. The final number also needs the batch box ticked, and the search controls stay
// enabled in either state so that a bag can be looked up without an edit.
void TFCadSacos::HabilitaCampos(bool habilitado)
{
    TFCadModel::HabilitaCampos(habilitado);
    mostraDataInativacao();
    Edt_SacoFinal->setEnabled(habilitado && CBox_Lote->isChecked());
    for (QWidget* controle : std::initializer_list<QWidget*>{Edt_Pesquisa, Localizar,
                                                              findChild<QWidget*>(QStringLiteral("LblPesquisa"))})
        controle->setEnabled(true);
}

// Each refresh of the buttons also drops the batch choice, so a batch has to be ticked again for
// the next save.
void TFCadSacos::Botoes()
{
    TFCadModel::Botoes();
    CBox_Lote->setChecked(false);
    Edt_SacoFinal->clear();
    Edt_SacoFinal->setEnabled(false);
}

bool TFCadSacos::eventFilter(QObject* objeto, QEvent* evento)
{
    // Focus events are not consumed: the defaults are filled in and the event goes on to the base
    // class. With no action under way the row is left alone.
    if (evento->type() == QEvent::FocusIn && !Acao().isEmpty()) {
        if (objeto == Edit(QStringLiteral("VALOR_UNITARIO")))
            ExecutaAcao(this, [this] { valorZeroSeVazio(); });
        else if (objeto == Controle(QStringLiteral("DATA_CADASTRO")) &&
                 Qry->fieldByName(QStringLiteral("DATA_CADASTRO")).isNull())
            Qry->fieldByName(QStringLiteral("DATA_CADASTRO")).setValue(QDateTime(QDate::currentDate(), QTime()));
    }
    if (evento->type() == QEvent::KeyPress) {
        const auto* tecla = static_cast<QKeyEvent*>(evento);
        if (objeto == Edt_Pesquisa && (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter)) {
            // Enter is consumed here. Focus moves to the grid after the search, so the next key
            // pressed there closes the panel and leaves the found bag on the form.
            ExecutaAcao(this, [this] {
                LocalizarClick();
                DBG_Pesquisa->setFocus();
            });
            return true;
        }
        if (objeto == DBG_Pesquisa) {
            FechaPesquisa();
            return true;
        }
    }
    return TFCadModel::eventFilter(objeto, evento);
}

void TFCadSacos::valorZeroSeVazio()
{
    if (Acao().isEmpty())
        return;
    // Text still being typed must reach the row first; otherwise a value just entered would look
    // null and be replaced by 0.
    Qry->updateRecord();
    korv::db::Field& valor = Qry->fieldByName(QStringLiteral("VALOR_UNITARIO"));
    if (valor.isNull())
        valor.setValue(0);
}

void TFCadSacos::IncluirClick()
{
    FechaPesquisa();
    Qry->close();
    // A null parameter makes the where clause match no row, so the insert does not start from the
    // bag shown before.
    Qry->paramByName(QStringLiteral("n_saco")).value = QVariant();
    TFCadModel::IncluirClick();
    // At most 20 characters of the user name are stored; a 25-letter name loses its last 5.
    Qry->fieldByName(QStringLiteral("USUARIO")).setValue(UsuarioLogado.left(20));
    Qry->fieldByName(QStringLiteral("FLG_ATIVO")).setValue(QStringLiteral("A"));
    mostraDataInativacao();
    Edit(QStringLiteral("NUMERO_SACO"))->setFocus();
}

void TFCadSacos::AlterarClick()
{
    FechaPesquisa();
    TFCadModel::AlterarClick();
    Qry->fieldByName(QStringLiteral("USUARIO")).setValue(UsuarioLogado.left(20));
    mostraDataInativacao();
}

void TFCadSacos::ExcluirClick()
{
    ExcluiComPergunta(QStringLiteral("- Confirma exclusão"));
}

void TFCadSacos::DBR_StatusClick()
{
    if (Acao().isEmpty())
        return;
    if (inativo()) {
        mostraDataInativacao();
        Controle(QStringLiteral("DATA_INATIVACAO"))->setFocus();
    } else {
        Qry->fieldByName(QStringLiteral("DATA_INATIVACAO")).clear();
        mostraDataInativacao();
    }
}

void TFCadSacos::CBox_LoteClick()
{
    if (Acao().isEmpty()) {
        // Outside an action the tick is undone. The handler hangs on clicked, which setChecked
        // does not emit, so this does not call it again.
        CBox_Lote->setChecked(false);
        return;
    }
    Edt_SacoFinal->setEnabled(CBox_Lote->isChecked());
    if (!CBox_Lote->isChecked())
        Edt_SacoFinal->clear();
}

// Stops the save by throwing Abort after the message, so callers need no result to test. The bag
// number is required in each case, the inactivation date only with status I, and the final number
// only for a batch.
void TFCadSacos::exigePreenchidos(bool lote)
{
    Qry->updateRecord();
    const bool faltaData = inativo() && Qry->fieldByName(QStringLiteral("DATA_INATIVACAO")).isNull();
    if (Qry->fieldByName(QStringLiteral("NUMERO_SACO")).isNull() || faltaData ||
        (lote && Edt_SacoFinal->text().trimmed().isEmpty())) {
        MensagemSistema(this, QStringLiteral("Preenchimento obrigatório dos campos em Vermelho."), MB_ICONWARNING);
        throw korv::db::Abort();
    }
}

// Returns false when @EXISTE comes back above zero, after telling the user and cancelling the
// edit. The message is built before CancelarClick because it reads the number from the row being
// edited. On false the caller must stop and not reopen or commit.
bool TFCadSacos::gravaSaco()
{
    CarregaStored();
    Stored->execute();
    if (Stored->parameters().byName(QStringLiteral("@EXISTE")).asInteger() <= 0)
        return true;
    MensagemSistema(this,
                    QStringLiteral("Saco Coletor nº%1 já cadastrado.").arg(Qry->fieldByName(QStringLiteral("NUMERO_SACO")).asString()),
                    MB_ICONWARNING);
    CancelarClick();
    return false;
}

void TFCadSacos::reabre(const QString& numero)
{
    // The action is cleared before HabilitaCampos so that mostraDataInativacao sees no edit and
    // keeps the inactivation date disabled, even for a bag with status I.
    Editor().limpaAcao();
    Editor().abrePorChaves({numero});
    HabilitaCampos(false);
    Botoes();
    if (Incluir->isEnabled())
        Incluir->setFocus();
}

void TFCadSacos::GravarClick()
{
    const bool lote = CBox_Lote->isChecked();
    exigePreenchidos(lote);
    korv::db::Field& numero = Qry->fieldByName(QStringLiteral("NUMERO_SACO"));
    if (!lote) {
        {
            // The version check of an alteration and the write share one transaction. A refused
            // save returns before the commit, and the inner block ends the transaction before
            // reabre reads the bag again.
            korv::db::Transaction transacao(*Qry->connection());
            if (Acao() == QLatin1String("A"))
                Editor().confereVersaoGuardada();
            if (!gravaSaco())
                return;
            transacao.commit();
        }
        reabre(numero.asString());
        return;
    }
    const int inicial = numero.asInteger();
    const int final = StrToInt(Edt_SacoFinal->text().trimmed());
    // Each bag is saved by itself: those saved before a refusal or an error stay saved.
    for (int n = inicial; n <= final; ++n) {
        // The number goes into the row itself, so each pass saves the same date, value, status and
        // place under a new number. From 100 to 103 the procedure runs four times, and the form
        // then reopens on 103.
        numero.setValue(n);
        if (!gravaSaco())
            return;
    }
    reabre(numero.asString());
}

void TFCadSacos::PesquisarClick()
{
    auto* painel = findChild<QWidget*>(QStringLiteral("PnlPesquisa"));
    // The window grows only when the panel was hidden; a second click just empties the search and
    // does not add the height again.
    if (!painel->isVisible()) {
        painel->setVisible(true);
        resize(width(), height() + kAlturaPainelPesquisa);
    }
    Qry->close();
    Edt_Pesquisa->clear();
    Edt_Pesquisa->setFocus();
}

void TFCadSacos::LocalizarClick()
{
    const QString texto = Edt_Pesquisa->text().trimmed();
    if (texto.isEmpty())
        return;
    // The text becomes a number and then text again, so 0012 is searched as 12.
    reabre(QString::number(StrToInt(texto)));
}

void TFCadSacos::FechaPesquisa()
{
    // Does nothing when the panel is already hidden, so callers such as IncluirClick and
    // AlterarClick can call it without shrinking the window. Qry is left as it is, which keeps the
    // found bag on the form.
    auto* painel = findChild<QWidget*>(QStringLiteral("PnlPesquisa"));
    if (!painel->isVisible())
        return;
    painel->setVisible(false);
    Edt_Pesquisa->clear();
    resize(width(), height() - kAlturaPainelPesquisa);
}
