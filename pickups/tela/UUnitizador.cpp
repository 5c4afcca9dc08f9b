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
    if (vazio)
        combo->addItem(QString(), QVariant());
    QueryPtr q = ExecutaSql(sql);
    for (q->first(); !q->eof(); q->next())
        combo->addItem(q->field(texto).asString(), q->field(id).value());
}

}  // namespace

TFUnitizador::TFUnitizador(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FUnitizador"));
    setWindowTitle(QStringLiteral("Unitizador"));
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
    EdtEtiq = new QLineEdit(LeIni(QStringLiteral("ETIQUETAS"), QStringLiteral("PORTA_UNITIZADOR"),
                                  LeIni(QStringLiteral("ETIQUETAS"), QStringLiteral("PORTA_ND"))),
                            this);
    EdtEtiq->setObjectName(QStringLiteral("EdtEtiq"));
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
         {.campo = "ID_LACRE", .rotulo = "Lacre", .tipo = TipoCampo::Leitura},
         {.campo = "PORTA", .rotulo = "Imprimir em:", .colunas = 2, .pronto = EdtEtiq}},
    });
    SetVar({.nivel2 = "Armazém",
            .nivel3 = "Cadastro de Unitizador",
            .paramRetorno1 = "@RET_ID_UNITIZADOR",
            .pesquisa = "TFrmPesqSimplesUnitizador",
            .retornos = {"ID_UNITIZADOR", "", ""}});
    Imprimir = new QPushButton(QStringLiteral("&Imprimir"), ToolBar);
    Imprimir->setObjectName(QStringLiteral("Imprimir"));
    ToolBar->insertWidget(ToolBar->actions().value(ToolBar->actions().size() - 1), Imprimir);

    Panel_Imprimir = new QFrame(this);
    Panel_Imprimir->setObjectName(QStringLiteral("Panel_Imprimir"));
    Panel_Imprimir->setFrameShape(QFrame::Panel);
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
    auto escolhe = [this](QComboBox* combo, const char* campo) {
        connect(combo, &QComboBox::activated, this, [this, combo, campo](int) {
            if (EmEdicao(*Qry))
                Qry->fieldByName(QString::fromLatin1(campo)).setValue(combo->currentData());
        });
    };
    escolhe(CbxEmb, "EMBALAGEM");
    escolhe(cbxRotas, "ROTA");
    escolhe(CbxDestino, "DESTINO");
    connect(ds, &korv::ui::DataSource::dataChanged, this, [this](korv::db::Field* campo) {
        if (!campo)
            mostraListas();
    });
    connect(ds, &korv::ui::DataSource::stateChanged, this, [this] { mostraListas(); });
    AoClicar(Imprimir, this, [this] { ImprimirClick(); });
    AoClicar(Button1, this, [this] { Button1Click(); });
    AoClicar(SpeedButton2, this, [this] { Panel_Imprimir->hide(); });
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
    enche(CbxEmb, QStringLiteral("select * from dbo.getembalagem(0)"), 1, 0, false);
    enche(cbxRotas, QStringLiteral("select * from dbo.getrotas()"), 0, 1, true);
    enche(CbxDestino, QStringLiteral("select sigla from dbo.siglaaerea order by sigla"), 0, 0, true);
}

void TFUnitizador::mostraListas()
{
    const bool ativo = Qry->isActive() && !Qry->isEmpty();
    auto mostra = [this, ativo](QComboBox* combo, const char* campo) {
        combo->setCurrentIndex(ativo ? combo->findData(Qry->fieldByName(QString::fromLatin1(campo)).value()) : -1);
    };
    mostra(CbxEmb, "EMBALAGEM");
    mostra(cbxRotas, "ROTA");
    mostra(CbxDestino, "DESTINO");
    LblCliente->setText(ativo ? Qry->fieldByName(QStringLiteral("NOME")).asString() : QString());
}

void TFUnitizador::HabilitaCampos(bool habilitado)
{
    TFCadModel::HabilitaCampos(habilitado);
    for (QComboBox* c : {CbxEmb, cbxRotas, CbxDestino})
        c->setEnabled(habilitado);
    // Printing works on a unitizer shown, not on one being typed.
    if (Imprimir)
        Imprimir->setEnabled(!habilitado);
    EdtEtiq->setEnabled(true);
    if (Panel_Imprimir) {
        Panel_Imprimir->setEnabled(true);
        for (QWidget* w : Panel_Imprimir->findChildren<QWidget*>())
            w->setEnabled(true);
    }
}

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
    if (CbxEmb->currentIndex() < 0 || Qry->fieldByName(QStringLiteral("EMBALAGEM")).isNull()) {
        MensagemSistema(this, QStringLiteral("Preenchimento obrigatório dos campos em Vermelho."), MB_ICONWARNING);
        throw korv::db::Abort();
    }
    // A blank client is none.
    if (Qry->fieldByName(QStringLiteral("CLIENTE")).asString().trimmed().isEmpty())
        Qry->fieldByName(QStringLiteral("CLIENTE")).clear();
    TFCadModel::GravarClick();
}

void TFUnitizador::SpeedButton1Click()
{
    const QString cnpj = AbrePesquisa(QStringLiteral("TFPesqComplexaCliente"));
    if (!cnpj.isEmpty() && EmEdicao(*Qry))
        Qry->fieldByName(QStringLiteral("CLIENTE")).setValue(cnpj);
}

void TFUnitizador::ImprimirClick()
{
    if (!Qry->isActive() || Qry->isEmpty()) {
        MensagemSistema(this, QStringLiteral("Preencha o unitizador!"), MB_ICONWARNING);
        return;
    }
    Panel_Imprimir->move(152, 52);
    Panel_Imprimir->raise();
    Panel_Imprimir->show();
}

void TFUnitizador::Button1Click()
{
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
    Panel_Imprimir->hide();
}

void TFUnitizador::pedePlanilha(int relatorio, const QString& titulo)
{
    // A catalogued report with typed parameters (the period of today and the unitizer).
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    PedidoRelatorioWeb({QStringLiteral("DT_INI=") + hoje, QStringLiteral("DT_FIM=") + hoje,
                        QStringLiteral("ID_UNITIZADOR=") + Qry->fieldByName(QStringLiteral("ID_UNITIZADOR")).asString(),
                        QStringLiteral("head=") + titulo, QStringLiteral("idrelatorio=%1").arg(relatorio)},
                       relatorio == 2201 ? QStringLiteral("relPlanilhaUnitizacao") : QStringLiteral("relBorderoUnitizacao"));
}

bool TFUnitizador::ImprimeEtiqueta()
{
    const QString destino = Qry->fieldByName(QStringLiteral("DESTINO")).asString().trimmed();
    if (destino.isEmpty()) {
        MensagemSistema(this, QStringLiteral("Não é possivel emitir etiqueta sem informar DESTINO!"), MB_ICONERROR);
        return false;
    }
    const int id = Qry->fieldByName(QStringLiteral("ID_UNITIZADOR")).asInteger();
    QueryPtr t = ExecutaSql(QStringLiteral("select * from dbo.stored_unitizador_totalizador(:id)"), {id});
    auto texto = [&t](const char* campo) { return t->isEmpty() ? QString() : t->fieldByName(QString::fromUtf8(campo)).asString().trimmed(); };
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

TFrmPesqSimplesUnitizador::TFrmPesqSimplesUnitizador(QWidget* parent)
    : TFPesqSimples(parent, {.titulo = "Pesquisa de Unitizador",
                             .tabela = "VIEW_PESQUISAUNITIZADOR",
                             .rotulos = {"id", "Embalagem", "Vl unitário"},
                             .campos = "ID_UNITIZADOR,NOMEEMBALAGEM,VL_UNITARIO",
                             .campoChave = "ID_UNITIZADOR",
                             .ordem = "ID_UNITIZADOR",
                             .retornos = {"ID_UNITIZADOR"},
                             .grade = {{"ID_UNITIZADOR", "id"}, {"NOMEEMBALAGEM", "Embalagem"}, {"VL_UNITARIO", "Vl unitário"}},
                             .limpaRetornosSemCampo = true})
{}

// ---- Unitização ---------------------------------------------------------------------------

TFrmManutencaoUnitizador::TFrmManutencaoUnitizador(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("FrmManutencaoUnitizador"));
    setWindowTitle(QStringLiteral("Unitização"));
    QryLista = new korv::db::Dataset(FDMDataBase->ADODatabase, QString(), this);
    ds = new korv::ui::DataSource(QryLista, this);
    auto* raiz = new QVBoxLayout(this);
    auto* tipo = new QGroupBox(QStringLiteral("Selecione o tipo de manutenção:"), this);
    auto* lt = new QHBoxLayout(tipo);
    RbVolume = new QRadioButton(QStringLiteral("Excluir Volume do Unitizador"), tipo);
    RbRcc = new QRadioButton(QStringLiteral("Excluir Unitizador do RCC"), tipo);
    RbRol = new QRadioButton(QStringLiteral("Excluir Unitizador do ROL"), tipo);
    auto* grupo = new QButtonGroup(this);
    int n = 0;
    for (QRadioButton* r : {RbVolume, RbRcc, RbRol}) {
        grupo->addButton(r, n++);
        lt->addWidget(r);
    }
    raiz->addWidget(tipo);
    auto* campos = new QGridLayout;
    auto edit = [this](const char* nome, int largura) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setFixedWidth(largura);
        return e;
    };
    CbGrpND = new QComboBox(this);
    CbGrpND->setObjectName(QStringLiteral("CbGrpND"));
    edtND = edit("edtND", 90);
    EDT_AWB = edit("EDT_AWB", 120);
    EDT_TRANSPORTADORA = edit("EDT_TRANSPORTADORA", 50);
    EDT_TRANSPORTADORA->setMaxLength(3);
    MaiusculasAoDigitar(EDT_TRANSPORTADORA);
    CbGrpRom = new QComboBox(this);
    CbGrpRom->setObjectName(QStringLiteral("CbGrpRom"));
    Edt_Romaneio = edit("Edt_Romaneio", 90);
    edtRemetente = edit("edtRemetente", 260);
    edtStatus = edit("edtStatus", 50);
    edtRemetente->setReadOnly(true);
    edtStatus->setReadOnly(true);
    int c = 0;
    for (auto [rotulo, w] : std::initializer_list<std::pair<const char*, QWidget*>>{
             {"Grp.", CbGrpND}, {"Número ND", edtND}, {"AWB", EDT_AWB}, {"Transp.", EDT_TRANSPORTADORA},
             {"Grp.", CbGrpRom}, {"Documento:", Edt_Romaneio}, {"Remetente", edtRemetente}, {"Status", edtStatus}}) {
        campos->addWidget(new QLabel(QString::fromUtf8(rotulo), this), 0, c);
        campos->addWidget(w, 1, c++);
    }
    raiz->addLayout(campos);
    auto* linha = new QHBoxLayout;
    ChkSelTodos = new QCheckBox(QStringLiteral("Seleciona todos"), this);
    ChkSelTodos->setObjectName(QStringLiteral("ChkSelTodos"));
    Gravar = new QPushButton(QStringLiteral("&Grava"), this);
    Gravar->setObjectName(QStringLiteral("Gravar"));
    linha->addWidget(ChkSelTodos);
    linha->addStretch();
    linha->addWidget(Gravar);
    raiz->addLayout(linha);
    grid = CriaGradeLista(this, QStringLiteral("DBGrid1"), ds,
                          {{QStringLiteral("seleciona"), QStringLiteral("Sel.")},
                           {QStringLiteral("serial"), QStringLiteral("Código")},
                           {QStringLiteral("COD_GRUPOEMPRESA"), QStringLiteral("Grp ND")},
                           {QStringLiteral("NUMERO_ND"), QStringLiteral("ND")},
                           {QStringLiteral("id_unitizador"), QStringLiteral("Unitizador")},
                           {QStringLiteral("STATUS_CONFERÊNCIA"), QStringLiteral("Status")}});
    grid->datasetModel()->rowStyle = [this](int linha) {
        korv::ui::DatasetModel::RowStyle estilo;
        const auto* campo = QryLista->findField(QStringLiteral("STATUS_CONFERÊNCIA"));
        if (QryLista->isActive() && campo && QryLista->valueAt(linha, campo->index()).toString() == QStringLiteral("INVALIDADA"))
            estilo = {true, Qt::red};
        return estilo;
    };
    raiz->addWidget(grid, 1);
    QueryPtr siglas = ExecutaSql(QStringLiteral("select sigla from dbo.grupoempresa where permite_emissao order by sigla"));
    for (siglas->first(); !siglas->eof(); siglas->next()) {
        CbGrpND->addItem(siglas->field(0).asString());
        CbGrpRom->addItem(siglas->field(0).asString());
    }
    CbGrpND->setCurrentIndex(-1);
    CbGrpRom->setCurrentIndex(-1);
    for (QWidget* w : std::initializer_list<QWidget*>{CbGrpND, edtND, EDT_AWB, EDT_TRANSPORTADORA, CbGrpRom, Edt_Romaneio, Gravar})
        w->setEnabled(false);
    connect(grupo, &QButtonGroup::idClicked, this, [this](int modo) { ExecutaAcao(this, [this, modo] { RgTipoManutClick(modo); }); });
    for (QLineEdit* e : {edtND, EDT_TRANSPORTADORA, Edt_Romaneio})
        AoSair(e, this, [this] { abrirLista(); });
    AoClicar(Gravar, this, [this] { GravarClick(); });
    AoClicar(ChkSelTodos, this, [this] { ChkSelTodosClick(); });
    connect(grid, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& i) { ExecutaAcao(this, [this, i] { gridCellClick(i.row()); }); });
    resize(900, 500);
}

void TFrmManutencaoUnitizador::RgTipoManutClick(int modo)
{
    m_modo = modo;
    CbGrpND->setEnabled(modo == 0);
    edtND->setEnabled(modo == 0);
    EDT_AWB->setEnabled(modo == 1);
    EDT_TRANSPORTADORA->setEnabled(modo == 1);
    CbGrpRom->setEnabled(modo == 2);
    Edt_Romaneio->setEnabled(modo == 2);
    for (QLineEdit* e : {edtND, EDT_AWB, EDT_TRANSPORTADORA, Edt_Romaneio, edtRemetente, edtStatus})
        e->clear();
    CbGrpND->setCurrentIndex(-1);
    CbGrpRom->setCurrentIndex(-1);
    QryLista->close();
    Gravar->setEnabled(false);
}

void TFrmManutencaoUnitizador::abrirLista()
{
    QString sql;
    QVariantList valores;
    try {
        if (m_modo == 0 && !edtND->text().trimmed().isEmpty() && !CbGrpND->currentText().isEmpty()) {
            sql = QStringLiteral("select * from dbo.getndinvalida_unitizador(:g, :n)");
            valores = {ConsultaGrupoEmpresa(QStringLiteral("COD"), CbGrpND->currentText()).toInt(), edtND->text().trimmed()};
        }
        else if (m_modo == 1 && !EDT_TRANSPORTADORA->text().trimmed().isEmpty() && !EDT_AWB->text().trimmed().isEmpty()) {
            sql = QStringLiteral("select * from dbo.getinvalida_unitizador_rcc(:t, :a)");
            valores = {EDT_TRANSPORTADORA->text().trimmed().toUpper(), EDT_AWB->text().trimmed()};
        }
        else if (m_modo == 2 && !Edt_Romaneio->text().trimmed().isEmpty() && !CbGrpRom->currentText().isEmpty()) {
            sql = QStringLiteral("select * from dbo.getinvalida_unitizador_rol(:g, :n)");
            valores = {ConsultaGrupoEmpresa(QStringLiteral("COD"), CbGrpRom->currentText()).toInt(), Edt_Romaneio->text().trimmed()};
        }
        if (sql.isEmpty())
            return;
        QryLista->close();
        QryLista->setSql(sql);
        QryLista->setParamValues(valores);
        QryLista->open();
    } catch (const korv::db::DbError& e) {
        MensagemSistema(this, e.userMessage(), MB_ICONERROR);
        return;
    }
    Gravar->setEnabled(!QryLista->isEmpty());
    if (m_modo == 0 && !QryLista->isEmpty()) {
        edtRemetente->setText(QryLista->fieldByName(QStringLiteral("REM_NOME")).asString());
        edtStatus->setText(QryLista->fieldByName(QStringLiteral("STATUS_ND")).asString());
    }
}

void TFrmManutencaoUnitizador::gridCellClick(int linha)
{
    if (!QryLista->isActive() || linha < 0 || linha >= QryLista->recordCount())
        return;
    QryLista->setRecNo(linha + 1);
    auto& campo = QryLista->fieldByName(QStringLiteral("seleciona"));
    campo.setValue(!campo.asBoolean());
    QryLista->post();
}

void TFrmManutencaoUnitizador::ChkSelTodosClick()
{
    if (!QryLista->isActive())
        return;
    for (QryLista->first(); !QryLista->eof(); QryLista->next()) {
        QryLista->fieldByName(QStringLiteral("seleciona")).setValue(ChkSelTodos->isChecked());
        QryLista->post();
    }
    QryLista->first();
}

void TFrmManutencaoUnitizador::GravarClick()
{
    if (!QryLista->isActive() || QryLista->isEmpty())
        return;
    struct Leitura {
        QVariant serial, nd, grupo;
    };
    QList<Leitura> selecionadas;
    const auto indice = [this](const char* campo) { return QryLista->fieldByName(QString::fromUtf8(campo)).index(); };
    for (int linha = 0; linha < QryLista->recordCount(); ++linha)
        if (QryLista->valueAt(linha, indice("seleciona")).toBool())
            selecionadas.append({QryLista->valueAt(linha, indice("serial")), QryLista->valueAt(linha, indice("NUMERO_ND")),
                                 QryLista->valueAt(linha, indice("COD_GRUPOEMPRESA"))});
    // Nothing selected reports nothing; the selected readings are invalidated all or none.
    if (selecionadas.isEmpty())
        return;
    auto& conexao = *QryLista->connection();
    try {
        korv::db::Transaction transacao(conexao);
        for (const Leitura& l : selecionadas) {
            const QString recusa = conexao
                                       .queryValue(QStringLiteral("select dbo.stored_invalida_unitizador(:c, :n, :g, null)"),
                                                   {l.serial, l.nd, l.grupo})
                                       .toString();
            if (!recusa.isEmpty()) {
                transacao.rollback();
                MensagemSistema(this, recusa, MB_ICONWARNING);
                return;
            }
        }
        transacao.commit();
    } catch (const korv::db::DbError&) {
        MensagemSistema(this, QStringLiteral("Dados inválidos!"), MB_ICONERROR);
        return;
    }
    QryLista->refresh();
    MensagemSistema(this, QStringLiteral("Volume invalidado!"), MB_ICONINFORMATION);
}
