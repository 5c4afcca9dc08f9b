/*
 * Edits one unitizer on top of the TFCadModel form: Qry reads the record with its descriptions and
 * Stored names the procedure for changes. The three lists are tied to the record by hand in both
 * directions: a clerk's choice writes the item's id to the field, and signals of the data source
 * make mostraListas select the items again. Printing goes through a small panel laid over the
 * form, which sends a ZPL label to the typed port or requests one of two web reports. The port
 * lives in m_porta, apart from the record, because the base form empties the edits.
 */
#include "pickups/tela/UUnitizador.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UFuncoesNegocio.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "pickups/modelo/UEtiquetaUnitizador.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/report/UPortaImpressao.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"

namespace {

// A list whose items carry their ids (an empty first item for an optional field).
void enche(QComboBox* combo, const QString& sql, int texto, int id, bool vazio)
{
    combo->clear();
    // Choosing the blank item writes its empty QVariant to the field, which is how a clerk takes
    // back an optional choice.
    if (vazio)
        combo->addItem(QString(), QVariant());
    // texto and id are column positions in this query, counted from 0.
    QueryPtr q = ExecutaSql(sql);
    for (q->first(); !q->eof(); q->next())
        combo->addItem(q->field(texto).asString(), q->field(id).value());
}

}  // namespace

// The order matters: the lists, the client label and the printer edit must exist before
// DeclaraCampos receives or lays out the fields, and the print button and panel before their
// signals are connected.
TFUnitizador::TFUnitizador(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FUnitizador"));
    setWindowTitle(QStringLiteral("Unitizador"));
    // Left joins keep the unitizer's row even when it has no route, packaging, client or user. The
    // total counts only the items with isvalid set. modulousua is joined three times, once for
    // each user id of the record.
    Qry->setSql(QStringLiteral(
        "select u.*, r.descricao as nomerota, c.nome, e.ds_embalagem as nomeembalagem, u.destino as nomedestino, "
        "mi.nome as usuario_inclusao, ma.nome as usuario_alteracao, mn.nome as usuario_inativa, "
        "(select count(*) from dbo.unitizador_item i where i.id_unitizador = u.id_unitizador and i.isvalid) as total "
        "from dbo.unitizador u left join dbo.rotas r on r.codigo = u.rota "
        "left join dbo.embalagem e on e.id_embalagem = u.embalagem left join dbo.cliente c on c.codigo_cnpj_cpf = u.cliente "
        "left join dbo.modulousua mi on mi.id_usuario = u.id_usuario_inclusao "
        "left join dbo.modulousua ma on ma.id_usuario = u.id_usuario_alteracao "
        "left join dbo.modulousua mn on mn.id_usuario = u.id_usuario_inativa where u.id_unitizador = :id_unitizador"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_UNITIZADOR"));
    CbxEmb = new QComboBox(this);
    CbxEmb->setObjectName(QStringLiteral("CbxEmb"));
    cbxRotas = new QComboBox(this);
    cbxRotas->setObjectName(QStringLiteral("cbxRotas"));
    CbxDestino = new QComboBox(this);
    CbxDestino->setObjectName(QStringLiteral("CbxDestino"));
    LblCliente = new QLabel(this);
    LblCliente->setObjectName(QStringLiteral("LblCliente"));
    // The port stored under PORTA_ND is passed as the default for PORTA_UNITIZADOR.
    EdtEtiq = new QLineEdit(LeIni(QStringLiteral("ETIQUETAS"), QStringLiteral("PORTA_UNITIZADOR"),
                                  LeIni(QStringLiteral("ETIQUETAS"), QStringLiteral("PORTA_ND"))),
                            this);
    EdtEtiq->setObjectName(QStringLiteral("EdtEtiq"));
    m_porta = EdtEtiq->text();
    // textEdited fires for typing only, not for setText, so when the form empties the edit the
    // port kept in m_porta is not lost.
    connect(EdtEtiq, &QLineEdit::textEdited, this, [this](const QString& texto) { m_porta = texto; });
    // TOTAL and the USUARIO_ fields are aliases of the query above, so a rename there must be
    // repeated here. Entries with .pronto bring a widget already created in this constructor.
    DeclaraCampos({
        {{.campo = "ID_UNITIZADOR", .rotulo = "Id Número", .tipo = TipoCampo::Leitura, .nome = "DBEdit1", .largura = 8},
         {.campo = "CAPACIDADE_KG", .rotulo = "Cap.KG", .tipo = TipoCampo::Numero, .largura = 10},
         {.campo = "CAPACIDADE_M3", .rotulo = "Cap.M3", .tipo = TipoCampo::Numero, .largura = 10},
         {.campo = "VL_UNITARIO", .rotulo = "Vl.Unit", .tipo = TipoCampo::Numero, .largura = 10}},
        {{.campo = "EMBALAGEM", .rotulo = "Embalagem", .obrigatorio = true, .pronto = CbxEmb},
         {.campo = "CLIENTE", .rotulo = "Cliente:", .nome = "EdtCliente", .largura = 16, .pesquisa = "TFPesqComplexaCliente"},
         {.campo = "NOME", .rotulo = "", .pronto = LblCliente}},
        {{.campo = "ROTA", .rotulo = "Rota", .pronto = cbxRotas},
         {.campo = "DESTINO", .rotulo = "Destino", .pronto = CbxDestino},
         {.campo = "TOTAL", .rotulo = "Qtd Lote", .tipo = TipoCampo::Leitura, .largura = 6}},
        {{.campo = "TP_DESCARTAVEL", .rotulo = "Descartável", .tipo = TipoCampo::Marca},
         {.campo = "TP_INATIVO", .rotulo = "Inativo", .tipo = TipoCampo::Marca, .nome = "DBChkInativo"},
         {.campo = "TP_EXTRAVIADO", .rotulo = "Extraviado", .tipo = TipoCampo::Marca},
         {.campo = "TP_FRACIONAVOLS", .rotulo = "Fraciona Vols", .tipo = TipoCampo::Marca}},
        {{.campo = "DT_INCLUSAO", .rotulo = "Data de Inclusão", .tipo = TipoCampo::Leitura},
         {.campo = "USUARIO_INCLUSAO", .rotulo = "Usuário", .tipo = TipoCampo::Leitura},
         {.campo = "DT_INATIVA", .rotulo = "Data de Inativação", .tipo = TipoCampo::Leitura},
         {.campo = "USUARIO_INATIVA", .rotulo = "Usuário inativação", .tipo = TipoCampo::Leitura}},
        {{.campo = "CD_STATUS", .rotulo = "Status", .tipo = TipoCampo::Leitura},
         {.campo = "ID_LACRE", .rotulo = "Lacre", .tipo = TipoCampo::Leitura}},
    });
    // The label printer is the workstation's, not a field of the unitizer: it stays as typed
    // while unitizers come and go.
    if (auto* grade = Painel->findChild<QGridLayout*>()) {
        // Read once, before anything is added: with 6 rows in the grid the label goes to row 6 and
        // the edit to row 7, across three columns.
        const int linha = grade->rowCount();
        grade->addWidget(new QLabel(QStringLiteral("Imprimir em:"), Painel), linha, 0);
        grade->addWidget(EdtEtiq, linha + 1, 0, 1, 3);
    }
    SetVar({.nivel2 = "Armazém",
            .nivel3 = "Cadastro de Unitizador",
            .paramRetorno1 = "@RET_ID_UNITIZADOR",
            .pesquisa = "TFrmPesqSimplesUnitizador",
            .retornos = {"ID_UNITIZADOR", "", ""}});
    Imprimir = new QPushButton(QStringLiteral("&Imprimir"), ToolBar);
    Imprimir->setObjectName(QStringLiteral("Imprimir"));
    // Inserted before the toolbar's last action: with 5 actions that is index 4. On an empty
    // toolbar value() gives null and Qt appends the button.
    ToolBar->insertWidget(ToolBar->actions().value(ToolBar->actions().size() - 1), Imprimir);

    // The panel is in no layout, so it floats over the fields: its size comes from adjustSize
    // below and its place from MostraPanelImprimir.
    Panel_Imprimir = new QFrame(this);
    Panel_Imprimir->setObjectName(QStringLiteral("Panel_Imprimir"));
    Panel_Imprimir->setFrameShape(QFrame::Panel);
    // Without its own background the fields beneath would show through.
    Panel_Imprimir->setAutoFillBackground(true);
    auto* painel = new QVBoxLayout(Panel_Imprimir);
    auto* cabeca = new QHBoxLayout;
    cabeca->addWidget(new QLabel(QStringLiteral("  Selecione a Opção:"), Panel_Imprimir));
    SpeedButton2 = new QPushButton(QStringLiteral("X"), Panel_Imprimir);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    cabeca->addWidget(SpeedButton2);
    painel->addLayout(cabeca);
    RgEtiqueta = new QRadioButton(QStringLiteral("Etiqueta"), Panel_Imprimir);
    RgResumo = new QRadioButton(QStringLiteral("Resumo Detalhado"), Panel_Imprimir);
    RgBordero = new QRadioButton(QStringLiteral("Borderô de Identificação"), Panel_Imprimir);
    RgEtiqueta->setChecked(true);
    for (QRadioButton* r : {RgEtiqueta, RgResumo, RgBordero})
        painel->addWidget(r);
    Button1 = new QPushButton(QStringLiteral("Imprimir"), Panel_Imprimir);
    Button1->setObjectName(QStringLiteral("Button1"));
    painel->addWidget(Button1);
    Panel_Imprimir->adjustSize();
    Panel_Imprimir->hide();

    CarregaCombos();
    // Qt selects the first item when an empty list is filled; without this the first packaging
    // would look chosen before a record is open.
    for (QComboBox* c : {CbxEmb, cbxRotas, CbxDestino})
        c->setCurrentIndex(-1);
    auto escolhe = [this](QComboBox* combo, const char* campo) {
        // activated fires only for a choice made by the user, so the selections set by
        // mostraListas are not written back to the record. Outside an edit the choice leaves the
        // field alone.
        connect(combo, &QComboBox::activated, this, [this, combo, campo](int) {
            if (EmEdicao(*Qry))
                Qry->fieldByName(QString::fromLatin1(campo)).setValue(combo->currentData());
        });
    };
    escolhe(CbxEmb, "EMBALAGEM");
    escolhe(cbxRotas, "ROTA");
    escolhe(CbxDestino, "DESTINO");
    // A signal that names a field is skipped, so the field just written by a list does not trigger
    // a refresh of all of them.
    connect(ds, &korv::ui::DataSource::dataChanged, this, [this](korv::db::Field* campo) {
        if (!campo)
            mostraListas();
    });
    connect(ds, &korv::ui::DataSource::stateChanged, this, [this] { mostraListas(); });
    AoClicar(Imprimir, this, [this] { ImprimirClick(); });
    AoClicar(Button1, this, [this] { Button1Click(); });
    AoClicar(SpeedButton2, this, [this] { SpeedButton2Click(); });
    // An inactive unitizer has its other three flags locked. Unticking frees them only while the
    // record is being edited. toggled also fires when code changes the box, so loading a record
    // can apply the rule too.
    if (auto* inativo = qobject_cast<QCheckBox*>(Controle(QStringLiteral("TP_INATIVO"))))
        connect(inativo, &QCheckBox::toggled, this, [this](bool marcado) {
            for (const char* campo : {"TP_DESCARTAVEL", "TP_EXTRAVIADO", "TP_FRACIONAVOLS"})
                if (QWidget* c = Controle(QString::fromLatin1(campo)))
                    c->setEnabled(!marcado && EmEdicao(*Qry));
        });
    FormCreate();
}

void TFUnitizador::CarregaCombos()
{
    // The queries use select *, so these positions rest on the column order: packaging has its id
    // in column 0 and text in 1, routes the reverse, and for destinations the one column serves as
    // both. Packaging gets no blank item because it is required.
    enche(CbxEmb, QStringLiteral("select * from dbo.getembalagem(0)"), 1, 0, false);
    enche(cbxRotas, QStringLiteral("select * from dbo.getrotas()"), 0, 1, true);
    enche(CbxDestino, QStringLiteral("select sigla from dbo.siglaaerea order by sigla"), 0, 0, true);
}

// Brings the lists and the client name in line with the current record, or blanks them when there
// is none.
void TFUnitizador::mostraListas()
{
    const bool ativo = Qry->isActive() && !Qry->isEmpty();
    auto mostra = [this, ativo](QComboBox* combo, const char* campo) {
        // findData gives -1 for an id that is not in the list, and the list then shows nothing
        // although the field still has its value.
        combo->setCurrentIndex(ativo ? combo->findData(Qry->fieldByName(QString::fromLatin1(campo)).value()) : -1);
    };
    mostra(CbxEmb, "EMBALAGEM");
    mostra(cbxRotas, "ROTA");
    mostra(CbxDestino, "DESTINO");
    LblCliente->setText(ativo ? Qry->fieldByName(QStringLiteral("NOME")).asString() : QString());
}

// The base method runs first because the lines after it undo part of its work: the port edit and
// the print panel stay usable in both states.
void TFUnitizador::HabilitaCampos(bool habilitado)
{
    TFCadModel::HabilitaCampos(habilitado);
    for (QComboBox* c : {CbxEmb, cbxRotas, CbxDestino})
        c->setEnabled(habilitado);
    // Printing works on a unitizer shown, not on one being typed.
    if (Imprimir)
        Imprimir->setEnabled(!habilitado);
    // The screen's edits are emptied with the record; the printer stays as the clerk typed it.
    EdtEtiq->setEnabled(true);
    // Puts the port back from m_porta; setText does not emit textEdited, so m_porta itself is
    // unchanged.
    EdtEtiq->setText(m_porta);
    // The pointer is null until the constructor has built the panel.
    if (Panel_Imprimir) {
        Panel_Imprimir->setEnabled(true);
        // In Qt, enabling a parent does not enable a child that was disabled by itself, so each
        // one is enabled here.
        for (QWidget* w : Panel_Imprimir->findChildren<QWidget*>())
            w->setEnabled(true);
    }
}

// The base method goes first, as it opens the new record that the flags are then written to. They
// start as false, not null.
void TFUnitizador::IncluirClick()
{
    TFCadModel::IncluirClick();
    for (const char* flag : {"TP_DESCARTAVEL", "TP_INATIVO", "TP_EXTRAVIADO", "TP_FRACIONAVOLS"})
        Qry->fieldByName(QString::fromLatin1(flag)).setValue(false);
    for (QComboBox* c : {CbxEmb, cbxRotas, CbxDestino})
        c->setCurrentIndex(-1);
    LblCliente->clear();
}

void TFUnitizador::GravarClick()
{
    // Both tests are needed. A record whose packaging id is no longer in the list has a filled
    // field but index -1, and an item selected without being written leaves the field null; either
    // one stops the save.
    if (CbxEmb->currentIndex() < 0 || Qry->fieldByName(QStringLiteral("EMBALAGEM")).isNull()) {
        MensagemSistema(this, QStringLiteral("Preenchimento obrigatório dos campos em Vermelho."), MB_ICONWARNING);
        // The exception leaves the method before the base class saves, and tells the caller that
        // nothing was recorded.
        throw korv::db::Abort();
    }
    // A blank client is none.
    if (Qry->fieldByName(QStringLiteral("CLIENTE")).asString().trimmed().isEmpty())
        Qry->fieldByName(QStringLiteral("CLIENTE")).clear();
    TFCadModel::GravarClick();
}

// An empty answer from the search keeps the client already in the record.
void TFUnitizador::SpeedButton1Click()
{
    const QString cnpj = AbrePesquisa(QStringLiteral("TFPesqComplexaCliente"));
    if (!cnpj.isEmpty() && EmEdicao(*Qry))
        Qry->fieldByName(QStringLiteral("CLIENTE")).setValue(cnpj);
}

// Only opens the panel; the printing itself starts in Button1Click.
void TFUnitizador::ImprimirClick()
{
    if (!Qry->isActive() || Qry->isEmpty()) {
        MensagemSistema(this, QStringLiteral("Preencha o unitizador!"), MB_ICONWARNING);
        return;
    }
    MostraPanelImprimir();
}

void TFUnitizador::MostraPanelImprimir()
{
    // A fixed place in the form's own coordinates; raise then puts the panel above the widgets it
    // covers.
    Panel_Imprimir->move(152, 52);
    Panel_Imprimir->raise();
    Panel_Imprimir->show();
}

void TFUnitizador::SpeedButton2Click()
{
    Panel_Imprimir->hide();
}

void TFUnitizador::Button1Click()
{
    // Checked again because the panel stays open on its own, and the record may have been closed
    // since ImprimirClick.
    if (!Qry->isActive() || Qry->isEmpty()) {
        MensagemSistema(this, QStringLiteral("Preencha o unitizador!"), MB_ICONWARNING);
        return;
    }
    if (RgEtiqueta->isChecked())
        ImprimeEtiqueta();
    else if (RgResumo->isChecked())
        pedePlanilha(2201, QStringLiteral("Planilha de Unitizacao"));
    else
        pedePlanilha(2202, QStringLiteral("BORDERO DE  UNITIZACAO"));
    // The panel closes whether or not the label was printed; ImprimeEtiqueta has shown its own
    // message by then.
    Panel_Imprimir->hide();
}

void TFUnitizador::pedePlanilha(int relatorio, const QString& titulo)
{
    // A catalogued report with typed parameters (the period of today and the unitizer).
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    // Each parameter travels as NAME=value: unitizer 15 gives ID_UNITIZADOR=15. Both dates carry
    // today. A number other than 2201 gets the borderô name, so a third report needs its own case
    // here.
    PedidoRelatorioWeb({QStringLiteral("DT_INI=") + hoje, QStringLiteral("DT_FIM=") + hoje,
                        QStringLiteral("ID_UNITIZADOR=") + Qry->fieldByName(QStringLiteral("ID_UNITIZADOR")).asString(),
                        QStringLiteral("head=") + titulo, QStringLiteral("idrelatorio=%1").arg(relatorio)},
                       relatorio == 2201 ? QStringLiteral("relPlanilhaUnitizacao") : QStringLiteral("relBorderoUnitizacao"));
}

// Prints from the record shown plus a row of totals from the database, and stops before that query
// when the destination is blank.
bool TFUnitizador::ImprimeEtiqueta()
{
    const QString destino = Qry->fieldByName(QStringLiteral("DESTINO")).asString().trimmed();
    if (destino.isEmpty()) {
        MensagemSistema(this, QStringLiteral("Não é possivel emitir etiqueta sem informar DESTINO!"), MB_ICONERROR);
        return false;
    }
    const int id = Qry->fieldByName(QStringLiteral("ID_UNITIZADOR")).asInteger();
    QueryPtr t = ExecutaSql(QStringLiteral("select * from dbo.stored_unitizador_totalizador(:id)"), {id});
    // With no totals row each text is empty, so the label still goes out with those places blank.
    auto texto = [&t](const char* campo) { return t->isEmpty() ? QString() : t->fieldByName(QString::fromUtf8(campo)).asString().trimmed(); };
    // The values are matched by position, so their order must follow the members of
    // DadosEtiquetaUnitizador. The destination appears twice: first from the record, later from
    // the totals.
    DadosEtiquetaUnitizador d{id, destino, CbxEmb->currentText(), Qry->fieldByName(QStringLiteral("ID_LACRE")).asString().trimmed(),
                              texto("CLIENTE"), texto("RCC/ROL"), texto("DESTINO"), texto("ROTA"), texto("CIA/VIA"),
                              texto("VOO/HORARIO"), texto("QTDND"), texto("QTDVOLSND"), texto("QTDVOLS"), texto("PESOREAL")};
    const ResultadoImpressao r = EscrevePorta(EdtEtiq->text(), EtiquetaUnitizadorZPL(d));
    if (!r.ok) {
        MensagemSistema(this, QStringLiteral("Não foi possível efetuar impressão da etiqueta!"), MB_ICONERROR);
        return false;
    }
    return true;
}
