/*
 * Shows one driver's pay with its manifest figures and items, and lets the user edit the remark
 * and manifest type, add or remove items, recalculate and homologate. The main dataset Qry holds
 * the pay; QryGrid and QryInfo are opened beside it from its keys whenever another pay comes up.
 * Changes to items, status and type go through stored procedures, after which the affected data is
 * read again or the total is set in the record. Whether an action is allowed is decided by the
 * pagamento_agregado rules from the pay's status. The member m_mostrado holds the id last shown,
 * so that repeated dataset signals do not repeat the queries.
 */
#include "manifests/tela/UCadAgregadoPagamento.h"

#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "forms/UHubTelas.h"
#include "manifests/modelo/UPagamentoAgregado.h"
#include "manifests/tela/UCadRomaneio.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"

using korv::db::Currency;
namespace regras = pagamento_agregado;

namespace {

// Third menu level in the rights query; the constructor gives the same text to SetVar as nivel3,
// so the two have to be changed together.
const QString kTela = QStringLiteral("Remuneração de Veículos");

CampoTela leitura(const char* campo, const char* rotulo, int largura = 10)
{
    return {.campo = campo, .rotulo = rotulo, .tipo = TipoCampo::Leitura, .largura = largura};
}

QLineEdit* caixa(QWidget* pai, const char* nome, bool somenteLeitura = true)
{
    auto* edit = new QLineEdit(pai);
    edit->setObjectName(QLatin1String(nome));
    edit->setReadOnly(somenteLeitura);
    return edit;
}

// Text that Currency does not accept counts as zero, so an empty quantity gives a total of zero
// and no error.
Currency moeda(const QLineEdit* edit)
{
    return Currency::fromText(edit->text().trimmed()).value_or(Currency());
}

// A named right of the screen that is granted unless it answers "N".
bool naoNegado(korv::db::Connection& conexao, const QString& direito)
{
    return !conexao
                .queryValue(QStringLiteral("select retorna from dbo.stored_acesso_nivel_menu(:g, :u, 'Operacional', "
                                           "'Operação', :n3, :n4)"),
                            {GrupoEmpresaLogado, UsuarioLogadoCurto, kTela, direito})
                .toString()
                .startsWith(u'N');
}

// Shows the warning and then throws Abort, so the caller stops at this point and needs no return
// after the call. Checks made with it must come before the first change to the database.
[[noreturn]] void recusa(QWidget* tela, const QString& mensagem)
{
    MensagemSistema(tela, mensagem, MB_ICONWARNING);
    throw korv::db::Abort();
}

}  // namespace

// Builds the datasets first, then the two panels that bind to them, and connects the signals of
// the main record at the end. The pay itself is opened later, through PesquisarClick or
// ReabrePagamento.
TFCadAgregadoPagamento::TFCadAgregadoPagamento(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadAgregadoPagamento"));
    setWindowTitle(QStringLiteral("Cadastro de Remuneração de Veículos"));
    // The romaneio join applies to id_sistema 1 alone: there status C reads ESTORNO, E reads
    // EFETUADO, and any other value or a missing manifest reads TRÂNSITO. For other systems a
    // database function gives the status. The limit 1 keeps the type subquery to a single value.
    // The column tipo_rol stays null, as the type is shown by the combo CBTPRol, filled from
    // tipo_rol_atual.
    Qry->setSql(QStringLiteral(
        "select p.*, dbo.getcategoriaveiculo(p.placa_veiculo) as tipo_veiculo, "
        "case when p.id_sistema = 1 then case r.status when 'C' then 'ESTORNO' when 'E' then 'EFETUADO' "
        "else 'TRÂNSITO' end else dbo.getstatusrolibmweb(p.cod_grupo_empresa_romaneio, p.cod_romaneio) "
        "end::varchar(20) as status_rol, "
        "case when p.id_sistema = 1 then 'KORVELTA' else 'VEV WEB' end::varchar(10) as sistema, "
        "null::varchar(255) as tipo_rol, "
        // Read with the pay, so that showing it costs no request of its own: the driver's name, the
        // remuneration table of its validity and the manifest's type.
        "coalesce(m.nome, '') as nome_motorista, rr.id_pag_agregado_remuneracao as id_remuneracao, "
        "rr.ds_pag_agregado_remuneracao as ds_remuneracao, "
        "(select t.tipo_rol from dbo.stored_pag_agregado_tp_rol_selecionado(p.cod_grupo_empresa_romaneio, p.cod_romaneio, "
        "p.id_sistema) t limit 1) as tipo_rol_atual "
        "from dbo.pag_agregado p left join dbo.romaneio r "
        "on p.id_sistema = 1 and r.cod_grp_emp_origem = p.cod_grupo_empresa_romaneio and r.numero_seq = p.cod_romaneio "
        "left join dbo.motorista m on m.cpf = p.cpf_motorista "
        "left join dbo.pag_agregado_remuneracao_vigencia rv "
        "on rv.id_pag_agregado_remuneracao_vigencia = p.id_pag_agregado_remuneracao_vigencia "
        "left join dbo.pag_agregado_remuneracao rr on rr.id_pag_agregado_remuneracao = rv.id_pag_agregado_remuneracao "
        "where p.id_pag_agregado = :id_pag_agregado"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_PAG_AGREGADO"));
    // SEQ and the type code are selected for more than display: SpeedButton6Click takes them from
    // the current row to say which item to delete.
    QryGrid = new korv::db::Dataset(
        Qry->connection(),
        QStringLiteral("select i.id_pag_agregado_tipo, i.seq, t.descricao, i.qtd, i.vl_uni, i.vl_total, i.usua_inclusao, "
                       "to_char(i.dt_inclusao, 'DD/MM/YYYY HH24:MI') as dt_inclusao, "
                       "case when i.automatico = 1 then 'SIM' else 'NÃO' end as auto "
                       "from dbo.pag_agregado_item i join dbo.pag_agregado_tipo t using (id_pag_agregado_tipo) "
                       "where i.id_pag_agregado = :id order by i.seq"),
        this);
    QryGrid->setObjectName(QStringLiteral("QryGrid"));
    // The three parameters are the group, number and system of the pay's manifest, in that order;
    // MostraPagamento binds them by position.
    QryInfo = new korv::db::Dataset(
        Qry->connection(), QStringLiteral("select * from dbo.stored_pag_agregado_informacoes_complementares(:g, :n, :s)"), this);
    QryInfo->setObjectName(QStringLiteral("QryInfo"));

    auto* layout = new QVBoxLayout(Painel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(montaDados());
    layout->addWidget(montaItens(), 1);

    SetVar({.nivel2 = "Operação", .nivel3 = "Remuneração de Veículos", .paramRetorno1 = "@RET_ID_PAG_AGREGADO"});
    FormCreate();
    EscondeBotaoDaBarra(Incluir);
    // A signal that names a field concerns that field alone and is ignored; one without a field
    // may mean another record, so the shown id is compared.
    connect(ds, &korv::ui::DataSource::dataChanged, this, [this](korv::db::Field* campo) {
        if (!campo)
            MostraSeOutro();
    });
    // State changes count when the record is back in browse or closed. Those that start an edition
    // are passed over, so the panel is not refilled while the user is working in it.
    connect(ds, &korv::ui::DataSource::stateChanged, this, [this] {
        if (Qry->state() == korv::db::DatasetState::Browse || !Qry->isActive())
            MostraSeOutro();
    });
    // Nothing can be used until a pay is being edited. HabilitaCampos switches this same list, so
    // a control added to one belongs in the other as well.
    for (QWidget* controle : std::initializer_list<QWidget*>{Homologar, Recalcular, Button1, CBTPRol, EdtIDTipo, BitBtn1,
                                                             EdtQTD, EdtVLUn, SpeedButton5, SpeedButton6})
        controle->setEnabled(false);
}

// Creates the boxes, the combo and the buttons by hand and then hands them to DeclaraCampos as
// ready controls, next to the fields it makes itself. The ready boxes and the combo get their
// content from MostraPagamento.
QWidget* TFCadAgregadoPagamento::montaDados()
{
    auto* grupo = new QGroupBox(QStringLiteral("Dados do Pagamento"), Painel);
    grupo->setObjectName(QStringLiteral("GbDados"));
    EdtNomeMotorista = caixa(grupo, "EdtNomeMotorista");
    EdtStatus = caixa(grupo, "EdtStatus");
    EdtIdRemuneracao = caixa(grupo, "EdtIdRemuneracao");
    EdtDsRemuneracao = caixa(grupo, "EdtDsRemuneracao");
    CBTPRol = new QComboBox(grupo);
    CBTPRol->setObjectName(QStringLiteral("CBTPRol"));
    Homologar = new QPushButton(QStringLiteral("Homologar"), grupo);
    Homologar->setObjectName(QStringLiteral("Homologar"));
    Recalcular = new QPushButton(QStringLiteral("Recalcular"), grupo);
    Recalcular->setObjectName(QStringLiteral("Recalcular"));
    Button1 = new QPushButton(QStringLiteral("Visualizar Romaneio"), grupo);
    Button1->setObjectName(QStringLiteral("Button1"));
    AoClicar(Homologar, this, [this] { HomologarClick(); });
    AoClicar(Recalcular, this, [this] { RecalcularClick(); });
    AoClicar(Button1, this, [this] { Button1Click(); });
    auto* botoes = new QWidget(grupo);
    auto* linhaBotoes = new QHBoxLayout(botoes);
    linhaBotoes->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* b : {Homologar, Recalcular, Button1})
        linhaBotoes->addWidget(b);

    // The manifest figures come from QryInfo, not from the pay's record, so each field made by
    // this helper names its own source.
    auto* info = new korv::ui::DataSource(QryInfo, this);
    const auto dado = [info](const char* campo, const char* rotulo) {
        return CampoTela{.campo = campo, .rotulo = rotulo, .tipo = TipoCampo::Leitura, .largura = 10, .fonte = info};
    };
    DeclaraCampos(
        {{leitura("CPF_MOTORISTA", "CPF", 12), {.campo = "NOME_MOTORISTA", .rotulo = "Nome Motorista", .colunas = 2,
                                                 .pronto = EdtNomeMotorista},
          leitura("ID_PAG_AGREGADO", "ID Pagto"), leitura("COD_GRUPO_EMPRESA_ROMANEIO", "Grupo", 5),
          leitura("COD_ROMANEIO", "Romaneio"), leitura("PLACA_VEICULO", "Placa", 8)},
         {{.campo = "STATUS_PAGAMENTO", .rotulo = "Status Pagamento", .pronto = EdtStatus},
          leitura("KM_EXCEDENTE", "KM Excedente"), leitura("VL_TOTAL", "Valor Total"),
          {.campo = "ID_REMUNERACAO", .rotulo = "ID. Remuneração", .pronto = EdtIdRemuneracao},
          {.campo = "DS_REMUNERACAO", .rotulo = "Descrição Remuneração", .colunas = 2, .pronto = EdtDsRemuneracao}},
         {leitura("MODELO_VEICULO", "Modelo Veículo", 6), leitura("TIPO_VEICULO", "Tipo Veículo", 14),
          leitura("HR_EXTRA", "Hr. Extra"), leitura("DATA_HOMOLOGACAO", "Dt. Homologação", 16),
          leitura("USUA_HOMOLOGACAO", "Usuário Homologação"), leitura("OP_REAL", "Op. Real", 6)},
         {leitura("DT_INCLUSAO", "Dt. Inclusão", 16), leitura("STATUS_ROL", "Status ROL"), leitura("SISTEMA", "Sistema"),
          {.campo = "INTERIOR", .rotulo = "Viagem", .tipo = TipoCampo::Marca},
          leitura("KM_RODADO_ROL", "KM Rodado ROL"), leitura("KM_ACUMULADO_MES", "KM Acumul. Mês")},
         {dado("QT_AJUD", "Qtd.Ajudantes"), dado("OP_PROG", "Op.Progamadas"), dado("PERF_OP", "Performance Op."),
          dado("PESO_CUBADO", "Kg Cub. Transp."), dado("APROV", "Aprov.Cub.Veíc."), dado("HR_TRAB", "Hrs. Trabalh.")},
         {dado("DT_CHEGADA", "Dt Retorno"), dado("DH_BAIXA", "Dt Fechamento"), dado("PERF_BAIXA", "Performance Baixa"),
          {.campo = "TIPO_ROL", .rotulo = "Tipo de ROL", .colunas = 2, .pronto = CBTPRol}},
         {{.campo = "OBSERVACAO", .rotulo = "Observação", .tipo = TipoCampo::Leitura, .colunas = 3},
          {.campo = "OBSERVACAO_USUARIO", .rotulo = "Observação Usuário", .tipo = TipoCampo::Misto, .nome = "DBEdit32",
           .colunas = 3}},
         {{.campo = "ACOES", .rotulo = "", .colunas = 3, .pronto = botoes}}},
        grupo);
    // This field is declared as a check mark and not as a read-only field, so it is disabled to
    // keep it for display.
    Controle(QStringLiteral("INTERIOR"))->setEnabled(false);
    return grupo;
}

// Builds the item grid, the removal button and the line for a new item. The boxes of that line are
// not bound to a dataset: SpeedButton5Click reads their text when the item is added.
QWidget* TFCadAgregadoPagamento::montaItens()
{
    auto* grupo = new QGroupBox(QStringLiteral("Ítens"), Painel);
    grupo->setObjectName(QStringLiteral("GbItens"));
    GridItens = new korv::ui::DBGrid(grupo);
    GridItens->setObjectName(QStringLiteral("DBGrid1"));
    GridItens->setDataSource(new korv::ui::DataSource(QryGrid, this));
    GridItens->setColumns({{"ID_PAG_AGREGADO_TIPO", "Cód."},
                           {"DESCRICAO", "Especificação"},
                           {"QTD", "Qtd."},
                           {"VL_UNI", "Vl. Un."},
                           {"VL_TOTAL", "Vl. Total"},
                           {"USUA_INCLUSAO", "Usuário"},
                           {"DT_INCLUSAO", "Data / Hora"},
                           {"AUTO", "Auto"}});
    GridItens->setReadOnly(true);
    SpeedButton6 = new QPushButton(QStringLiteral("Remover Ítem"), grupo);
    SpeedButton6->setObjectName(QStringLiteral("SpeedButton6"));
    AoClicar(SpeedButton6, this, [this] { SpeedButton6Click(); });

    auto* adicionar = new QGroupBox(QStringLiteral("Adicionar Ítem"), grupo);
    adicionar->setObjectName(QStringLiteral("GbAdicionar"));
    EdtIDTipo = caixa(adicionar, "EdtIDTipo", false);
    EdtDSTipo = caixa(adicionar, "EdtDSTipo");
    EdtQTD = caixa(adicionar, "EdtQTD", false);
    EdtVLUn = caixa(adicionar, "EdtVLUn", false);
    EdtVLTotal = caixa(adicionar, "EdtVLTotal");
    BitBtn1 = new QPushButton(QStringLiteral("..."), adicionar);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    SpeedButton5 = new QPushButton(QStringLiteral("Adicionar"), adicionar);
    SpeedButton5->setObjectName(QStringLiteral("SpeedButton5"));
    AoClicar(BitBtn1, this, [this] { BitBtn1Click(); });
    AoClicar(SpeedButton5, this, [this] { SpeedButton5Click(); });
    // textChanged also fires when the text is set by code, so a type picked in the search gets its
    // value just like a typed one. While typing it fires at each key: entering 12 looks up type 1
    // and then type 12.
    connect(EdtIDTipo, &QLineEdit::textChanged, this, [this] { TipoAlterado(); });
    // editingFinished comes on Enter or when the focus leaves, so the total is not recalculated at
    // each key.
    connect(EdtQTD, &QLineEdit::editingFinished, this, [this] { CalculaTotalItem(); });
    connect(EdtVLUn, &QLineEdit::editingFinished, this, [this] { CalculaTotalItem(); });
    auto* campos = new QGridLayout(adicionar);
    const std::pair<const char*, QWidget*> colunas[] = {{"Cód", EdtIDTipo}, {"", BitBtn1}, {"", EdtDSTipo},
                                                        {"QTD", EdtQTD}, {"Vl. Unitário", EdtVLUn},
                                                        {"Vl. Total", EdtVLTotal}, {"", SpeedButton5}};
    int coluna = 0;
    // The label goes in row 0 and the control in row 1 of the same column; the increment in the
    // second call moves on only after both are placed.
    for (const auto& [rotulo, controle] : colunas) {
        campos->addWidget(new QLabel(QString::fromUtf8(rotulo), adicionar), 0, coluna);
        campos->addWidget(controle, 1, coluna++);
    }
    campos->setColumnStretch(2, 1);
    // Has to come after all the boxes exist: setting the type fires TipoAlterado, which writes to
    // the unit value and total boxes.
    LimpaItem();

    auto* layout = new QVBoxLayout(grupo);
    layout->addWidget(GridItens, 1);
    layout->addWidget(SpeedButton6, 0, Qt::AlignLeft);
    layout->addWidget(adicionar);
    return grupo;
}

// Short readers of the current record, used by the actions below. An id that is not a number reads
// as 0, the same value MostraSeOutro uses for no pay at all.
QString TFCadAgregadoPagamento::Status() const { return CampoAtual(*Qry, QStringLiteral("STATUS")).trimmed(); }
qint64 TFCadAgregadoPagamento::Id() const { return CampoAtual(*Qry, QStringLiteral("ID_PAG_AGREGADO")).toLongLong(); }
QString TFCadAgregadoPagamento::Cpf() const { return CampoAtual(*Qry, QStringLiteral("CPF_MOTORISTA")).trimmed(); }

// The items, the manifest's figures, the driver, the table and the status word of the pay shown,
// and its manifest type among the types of its system.
// The pay read again (or none, for an empty id) and shown whole, even when it was shown already.
void TFCadAgregadoPagamento::ReabrePagamento(const QString& id)
{
    // -1 differs from the 0 that stands for no pay, so the panel is refilled even when the same
    // pay comes back or when the result is empty.
    m_mostrado = -1;
    Editor().abrePorChaves(id.isEmpty() ? QStringList() : QStringList{id});
    // If a signal raised by the opening has already shown the pay, this call finds the same id and
    // does nothing; otherwise it does the work.
    MostraSeOutro();
}

// The record's signals come several to a change (reopened, state, scroll): a pay already shown
// is not read again for each.
void TFCadAgregadoPagamento::MostraSeOutro()
{
    // A closed or empty record counts as 0, so going from a pay to none is also seen as a change
    // and clears the panel.
    const qint64 atual = Qry->isActive() && !Qry->isEmpty() ? Id() : 0;
    if (atual == m_mostrado)
        return;
    // Noted before the panel is filled, so a signal arriving meanwhile finds the id already there
    // and does not start a second round.
    m_mostrado = atual;
    MostraPagamento();
}

// Refills everything that is not bound to Qry. It first closes the side datasets and clears the
// boxes, so that with no pay open nothing of the previous one stays on screen.
void TFCadAgregadoPagamento::MostraPagamento()
{
    const bool mostrado = Qry->isActive() && !Qry->isEmpty();
    QryGrid->close();
    QryInfo->close();
    CBTPRol->clear();
    EdtNomeMotorista->clear();
    EdtIdRemuneracao->clear();
    EdtDsRemuneracao->clear();
    EdtStatus->clear();
    if (!mostrado)
        return;
    korv::db::Connection& conexao = *Qry->connection();
    // These parameters stay set on QryGrid, which is why the item actions can refresh the list
    // with a plain close and open.
    QryGrid->setParamValues({Id()});
    QryGrid->open();
    const QVariant sistema = Qry->fieldByName(QStringLiteral("ID_SISTEMA")).value();
    QryInfo->setParamValues({Qry->fieldByName(QStringLiteral("COD_GRUPO_EMPRESA_ROMANEIO")).value(),
                             Qry->fieldByName(QStringLiteral("COD_ROMANEIO")).value(), sistema});
    QryInfo->open();
    EdtNomeMotorista->setText(CampoAtual(*Qry, QStringLiteral("NOME_MOTORISTA")));
    EdtIdRemuneracao->setText(CampoAtual(*Qry, QStringLiteral("ID_REMUNERACAO")));
    EdtDsRemuneracao->setText(CampoAtual(*Qry, QStringLiteral("DS_REMUNERACAO")));
    EdtStatus->setText(regras::DescricaoStatus(Status()));
    // The list of types depends on the system. Without one the combo stays empty, and GravarClick
    // takes an empty type as no change.
    if (sistema.isNull())
        return;
    korv::db::Dataset tipos(&conexao, QStringLiteral("select * from dbo.stored_pag_agregado_tp_rol(:s)"));
    tipos.setParamValues({sistema});
    tipos.open();
    for (tipos.first(); !tipos.eof(); tipos.next())
        CBTPRol->addItem(tipos.field(0).asString());
    // The current type was read together with the pay, so selecting it needs no further query.
    CBTPRol->setCurrentText(CampoAtual(*Qry, QStringLiteral("TIPO_ROL_ATUAL")));
}

// Adds this screen's own controls to what the base class enables. The null test lets the method
// run while some of them have not been created. AlterarClick later narrows Homologar and CBTPRol
// by the user's rights.
void TFCadAgregadoPagamento::HabilitaCampos(bool habilitado)
{
    TFCadModel::HabilitaCampos(habilitado);
    for (QWidget* controle : std::initializer_list<QWidget*>{Homologar, Recalcular, Button1, CBTPRol, EdtIDTipo, BitBtn1,
                                                             EdtQTD, EdtVLUn, SpeedButton5, SpeedButton6})
        if (controle)
            controle->setEnabled(habilitado);
}

// Entry for callers that already know the pay: the id is left in m_preset and the normal search
// path uses it in place of the search window. An id of 0 therefore opens the search.
void TFCadAgregadoPagamento::AbrePagamento(qint64 id)
{
    m_preset = id;
    PesquisarClick();
}

// Opens the pay left by AbrePagamento or, without one, the pay chosen in the search window, during
// which this screen is hidden. An item half typed for the previous pay is dropped first.
void TFCadAgregadoPagamento::PesquisarClick()
{
    LimpaItem();
    QString id;
    if (m_preset != 0) {
        id = QString::number(m_preset);
    } else {
        hide();
        id = AbrePesquisa(QStringLiteral("TFPesqAgregadoPagamento")).trimmed();
        show();
    }
    // Used once: the next click on the search button has to open the search window again.
    m_preset = 0;
    ReabrePagamento(id);
    Botoes();
}

// Enters edition through the base class, then decides whether this pay may be changed and which
// controls the user gets. The rights are applied after the base call so that they have the last
// word on the two controls.
void TFCadAgregadoPagamento::AlterarClick()
{
    TFCadModel::AlterarClick();
    // The local variable hides the function of the same name, so a refusal here shows the warning,
    // undoes the edition just started and returns normally, without throwing Abort.
    if (const QString recusa = regras::RecusaAlteracao(Status()); !recusa.isEmpty()) {
        MensagemSistema(this, recusa, MB_ICONWARNING);
        CancelarClick();
        return;
    }
    Homologar->setEnabled(naoNegado(*Qry->connection(), QStringLiteral("Homologação")));
    CBTPRol->setEnabled(naoNegado(*Qry->connection(), QStringLiteral("Altera Tipo de Romaneio")));
    // An item counts as manual when automatico is 0 or null.
    const bool manual =
        Qry->connection()
            ->queryValue(QStringLiteral("select count(*) from dbo.pag_agregado_item where id_pag_agregado = :id "
                                        "and coalesce(automatico, 0) = 0"),
                         {Id()})
            .toInt() > 0;
    auto* observacao = Edit(QStringLiteral("OBSERVACAO_USUARIO"));
    // The remark is locked when the pay has a manual item and a remark is already written. With
    // one manual item and an empty remark it can still be typed; with automatic items alone it
    // stays open whatever it holds.
    const bool congelada = manual && !CampoAtual(*Qry, QStringLiteral("OBSERVACAO_USUARIO")).trimmed().isEmpty();
    // Both the lock and the colours are set in either case, so what an earlier pay left on the box
    // does not carry over.
    observacao->setReadOnly(congelada);
    observacao->setStyleSheet(congelada ? QStringLiteral("color: white; background: navy;")
                                        : QStringLiteral("color: black; background: white;"));
}

// Saves the remark and, when another manifest type was chosen, the manifest's type.
void TFCadAgregadoPagamento::GravarClick()
{
    // State, type and manifest keys are taken before the base class saves, because afterwards the
    // record may have left edition and the combo may be disabled, and neither would then tell what
    // the user was doing.
    const bool editando = ::EmEdicao(*Qry);
    // A disabled combo means the user had no right to change the type, so the empty text makes the
    // save skip that part.
    const QString tipoRol = CBTPRol->isEnabled() ? CBTPRol->currentText().trimmed() : QString();
    const QString cpf = Cpf();
    const QVariant grupo = editando ? Qry->fieldByName(QStringLiteral("COD_GRUPO_EMPRESA_ROMANEIO")).value() : QVariant();
    const QVariant numero = editando ? Qry->fieldByName(QStringLiteral("COD_ROMANEIO")).value() : QVariant();
    const QVariant sistema = editando ? Qry->fieldByName(QStringLiteral("ID_SISTEMA")).value() : QVariant();
    TFCadModel::GravarClick();
    if (editando && !tipoRol.isEmpty()) {
        korv::db::Connection& conexao = *Qry->connection();
        // The choice is compared with the type the database holds now, not with the one read when
        // the pay was opened. If they are equal the procedure is not called.
        const QString atual =
            conexao
                .queryValue(QStringLiteral("select tipo_rol from dbo.stored_pag_agregado_tp_rol_selecionado(:g, :n, :s)"),
                            {grupo, numero, sistema})
                .toString();
        if (atual != tipoRol) {
            korv::db::StoredProc altera(&conexao, QStringLiteral("STORED_PAG_AGREGADO_ALTERA_TIPO_ROL"));
            auto& p = altera.parameters();
            p.setValue(QStringLiteral("@CPF_MOTORISTA"), cpf);
            p.setValue(QStringLiteral("@COD_GRUPO_EMPRESA_ROMANEIO"), grupo);
            p.setValue(QStringLiteral("@COD_ROMANEIO"), numero);
            p.setValue(QStringLiteral("@ID_SISTEMA"), sistema);
            p.setValue(QStringLiteral("@TIPO_ROL"), tipoRol);
            altera.execute();
            // The type belongs to the manifest and is read along with the pay, so the pay is
            // opened again although its id is the same.
            ReabrePagamento(QString::number(Id()));
        }
    }
    Homologar->setEnabled(false);
    LimpaItem();
}

// Besides ending the edition, this drops a half-typed item, which is not part of the record and
// which the base class does not know of.
void TFCadAgregadoPagamento::CancelarClick()
{
    TFCadModel::CancelarClick();
    Homologar->setEnabled(false);
    LimpaItem();
}

void TFCadAgregadoPagamento::ExcluirClick()
{
    TFCadModel::ExcluirClick();
    Homologar->setEnabled(false);
}

// Lets the user pick an item type from a configurable search. The function returns the first
// configured column, the ID, while the second, the description, comes back in the global
// RetornoPesquisa2.
void TFCadAgregadoPagamento::BitBtn1Click()
{
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = QStringLiteral("Pesquisa de Tipos de Lançamentos");
    pesquisa.config.tabela = QStringLiteral("VIEW_pag_agregado_tipo");
    pesquisa.config.colunas = QStringLiteral("*");
    pesquisa.config.campos = QStringLiteral("ID,Descrição");
    pesquisa.config.campoChave = QStringLiteral("ID");
    pesquisa.config.retornos[0] = QStringLiteral("ID");
    pesquisa.config.retornos[1] = QStringLiteral("Descrição");
    pesquisa.rotulos = {QStringLiteral("ID"), QStringLiteral("Descrição")};
    const QString id = AbrePesquisaConfiguravel(this, pesquisa).trimmed();
    // Setting the text fires TipoAlterado at once, so the unit value and the maximum are already
    // in place when this line returns.
    EdtIDTipo->setText(id);
    // The global is read only when something was chosen; with an empty id the description is
    // cleared.
    EdtDSTipo->setText(id.isEmpty() ? QString() : RetornoPesquisa2);
}

// The table's value of the type chosen becomes the unit value and the item's maximum.
void TFCadAgregadoPagamento::TipoAlterado()
{
    if (EdtIDTipo->text().trimmed().isEmpty())
        return;
    bool numero = false;
    // Text that is not a whole number, or having no pay open, skips the query; value and maximum
    // then become zero.
    const int tipo = EdtIDTipo->text().trimmed().toInt(&numero);
    numero = numero && Qry->isActive() && !Qry->isEmpty();
    // A zero from the function is turned into null, so the type's own VL_UNI takes its place: 0
    // with a VL_UNI of 35.00 gives 35.00, while 42.00 from the function stays 42.00. The type is
    // bound twice, once for the function and once for the filter.
    const QVariant valor =
        numero ? Qry->connection()->queryValue(
                     QStringLiteral("select coalesce(nullif(dbo.getPagAgregadoValorUnitario(:VIGENCIA,:TIPO, :ID_PAGTO),0),VL_UNI) "
                                    "from dbo.pag_agregado_tipo where id_pag_agregado_tipo =:id_pag_agregado_tipo"),
                     {Qry->fieldByName(QStringLiteral("ID_PAG_AGREGADO_REMUNERACAO_VIGENCIA")).value(), tipo, Id(), tipo})
               : QVariant();
    m_maximo = valor.isNull() ? Currency() : korv::db::valueToCurrency(valor);
    EdtVLUn->setText(m_maximo.toText());
    CalculaTotalItem();
}

// Multiplies the two boxes as currency: 3 at 42.50 shows 127.50. A box that cannot be read counts
// as zero and makes the total zero.
void TFCadAgregadoPagamento::CalculaTotalItem()
{
    EdtVLTotal->setText((moeda(EdtQTD) * moeda(EdtVLUn)).toText());
}

void TFCadAgregadoPagamento::LimpaItem()
{
    // Lets the method be called before montaItens has created the boxes.
    if (!EdtIDTipo)
        return;
    // Comes first because a changed text fires TipoAlterado, which writes the unit value, the
    // total and m_maximo; the lines below then set them to zero.
    EdtIDTipo->setText(QStringLiteral("0"));
    EdtDSTipo->clear();
    EdtQTD->setText(QStringLiteral("0"));
    EdtVLUn->setText(QStringLiteral("0"));
    EdtVLTotal->setText(QStringLiteral("0"));
    m_maximo = Currency();
}

// The procedure works out the pay's total and returns it in @VALOR_TOTAL. Putting it in the field,
// instead of opening the record again, shows the new total and keeps the record where it is. Call
// it after the item change has been executed.
void TFCadAgregadoPagamento::AtualizaTotal()
{
    korv::db::StoredProc total(Qry->connection(), QStringLiteral("STORED_PAG_AGREGADO_ATUALIZA_TOTAL"));
    total.parameters().setValue(QStringLiteral("@CPF_MOTORISTA"), Cpf());
    total.parameters().setValue(QStringLiteral("@ID_PAG_AGREGADO"), Id());
    total.execute();
    Qry->fieldByName(QStringLiteral("VL_TOTAL")).setValue(total.parameters().byName(QStringLiteral("@VALOR_TOTAL")).value);
}

// Checks status and price, stores the new item, then refreshes the list and the total. Both
// refusals throw before anything is written, and the typed values stay in the boxes for
// correction.
void TFCadAgregadoPagamento::SpeedButton5Click()
{
    if (const QString recusaItem = regras::RecusaItens(Status()); !recusaItem.isEmpty())
        recusa(this, recusaItem);
    // The driver's kind is part of the price rule, so ValorUnitarioAceito gets it along with the
    // typed value and the maximum left by TipoAlterado.
    const QString tipoMotorista =
        Qry->connection()->queryValue(QStringLiteral("select tp_motorista from dbo.motorista where cpf =:CPF"), {Cpf()}).toString();
    const Currency valor = moeda(EdtVLUn);
    if (!regras::ValorUnitarioAceito(valor, m_maximo, tipoMotorista))
        recusa(this, regras::MensagemValorMaximo(valor, m_maximo));
    // The total is worked out again from the boxes as they are now, so that @VL_TOTAL agrees with
    // the quantity and unit value sent with it.
    CalculaTotalItem();
    korv::db::StoredProc item(Qry->connection(), QStringLiteral("STORED_IAE_PAG_AGREGADO_ITEM"));
    auto& p = item.parameters();
    p.setValue(QStringLiteral("@TIPO"), QStringLiteral("I"));
    p.setValue(QStringLiteral("@CPF_MOTORISTA"), Cpf());
    p.setValue(QStringLiteral("@ID_PAG_AGREGADO"), Id());
    // A new item has no number to give, so this is null; a removal passes the SEQ of the grid's
    // row.
    p.setValue(QStringLiteral("@SEQ"), QVariant());
    p.setValue(QStringLiteral("@ID_PAG_AGREGADO_TIPO"), EdtIDTipo->text().trimmed().toInt());
    p.setValue(QStringLiteral("@QTD"), QVariant::fromValue(moeda(EdtQTD)));
    p.setValue(QStringLiteral("@VL_UNI"), QVariant::fromValue(valor));
    p.setValue(QStringLiteral("@VL_TOTAL"), QVariant::fromValue(moeda(EdtVLTotal)));
    p.setValue(QStringLiteral("@USUA_INCLUSAO"), UsuarioLogadoCurto);
    p.setValue(QStringLiteral("@DT_INCLUSAO"), QDateTime::currentDateTime());
    item.execute();
    QryGrid->close();
    QryGrid->open();
    AtualizaTotal();
    LimpaItem();
}

// Removes the item on the current grid row. With no row there is nothing to ask and the method
// leaves at once.
void TFCadAgregadoPagamento::SpeedButton6Click()
{
    if (!QryGrid->isActive() || QryGrid->isEmpty())
        return;
    // Answering no deletes nothing, but the total is still worked out again and shown.
    if (MensagemSistema(this, QStringLiteral("Confirma exclusão?"), MB_YESNO | MB_ICONWARNING) != IDYES) {
        AtualizaTotal();
        return;
    }
    if (const QString recusaItem = regras::RecusaItens(Status()); !recusaItem.isEmpty())
        recusa(this, recusaItem);
    korv::db::StoredProc item(Qry->connection(), QStringLiteral("STORED_IAE_PAG_AGREGADO_ITEM"));
    auto& p = item.parameters();
    p.setValue(QStringLiteral("@TIPO"), QStringLiteral("E"));
    p.setValue(QStringLiteral("@CPF_MOTORISTA"), Cpf());
    p.setValue(QStringLiteral("@ID_PAG_AGREGADO"), Id());
    // The type code alone could match several items of the pay, so the row's SEQ goes along with
    // it.
    p.setValue(QStringLiteral("@SEQ"), QryGrid->fieldByName(QStringLiteral("SEQ")).value());
    p.setValue(QStringLiteral("@ID_PAG_AGREGADO_TIPO"), QryGrid->fieldByName(QStringLiteral("ID_PAG_AGREGADO_TIPO")).value());
    item.execute();
    QryGrid->close();
    QryGrid->open();
    AtualizaTotal();
}

// Checks the status before asking, so the user is not asked to confirm something that would be
// refused. After the procedure the pay is read again to show its new status.
void TFCadAgregadoPagamento::HomologarClick()
{
    if (const QString recusaHomologacao = regras::RecusaHomologacao(Status()); !recusaHomologacao.isEmpty())
        recusa(this, recusaHomologacao);
    if (MensagemSistema(this, QStringLiteral("Confirma homologação?"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    korv::db::StoredProc homologa(Qry->connection(), QStringLiteral("STORED_PAG_AGREGADO_HOMOLOGACAO"));
    homologa.parameters().setValue(QStringLiteral("@CPF_MOTORISTA"), Cpf());
    homologa.parameters().setValue(QStringLiteral("@ID_PAG_AGREGADO"), Id());
    homologa.parameters().setValue(QStringLiteral("@USUARIO"), UsuarioLogadoCurto);
    // Kept aside because the cancel and the reopening below act on the record that Id() reads.
    const qint64 id = Id();
    homologa.execute();
    // The edition is ended before the record is opened again, so a remark changed but not saved is
    // dropped. The base class's cancel is called directly, not this screen's own.
    if (::EmEdicao(*Qry))
        TFCadModel::CancelarClick();
    ReabrePagamento(QString::number(id));
    Botoes();
}

// Asks first and checks the status afterwards, then has the procedure recalculate the pay. On
// success the screen goes back into edition, so the user can go on working on the new figures.
void TFCadAgregadoPagamento::RecalcularClick()
{
    if (MensagemSistema(this, QStringLiteral("Confirma recálculo?"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (const QString recusaRecalculo = regras::RecusaRecalculo(Status()); !recusaRecalculo.isEmpty())
        recusa(this, recusaRecalculo);
    const qint64 id = Id();
    // Shared by the success and failure paths: leaves edition, reads the pay again by the id kept
    // above and updates the buttons.
    const auto reabre = [this, id] {
        if (::EmEdicao(*Qry))
            TFCadModel::CancelarClick();
        ReabrePagamento(QString::number(id));
        Botoes();
    };
    korv::db::StoredProc recalcula(Qry->connection(), QStringLiteral("STORED_PAG_AGREGADO_RECALCULA"));
    recalcula.parameters().setValue(QStringLiteral("@CPF_MOTORISTA"), Cpf());
    recalcula.parameters().setValue(QStringLiteral("@ID_PAG_AGREGADO"), id);
    recalcula.parameters().setValue(QStringLiteral("@USUA_INCLUSAO"), UsuarioLogadoCurto);
    try {
        recalcula.execute();
    } catch (...) {
        // After a failure the pay is read again too, so the screen shows what the database holds;
        // the error is then passed on unchanged.
        reabre();
        throw;
    }
    MensagemSistema(this, QStringLiteral("Recalculado com sucesso!"), MB_ICONINFORMATION);
    reabre();
    // Goes through the full edit path, so the status the pay has after the recalculation is
    // checked again, along with the rights and the lock on the remark.
    AlterarClick();
}

// The pay's manifest: this system's manifest screen on its first tab, or the page of the VEV WEB
// system.
void TFCadAgregadoPagamento::Button1Click()
{
    if (!Qry->isActive() || Qry->isEmpty())
        return;
    const QString grupo = CampoAtual(*Qry, QStringLiteral("COD_GRUPO_EMPRESA_ROMANEIO"));
    const QString numero = CampoAtual(*Qry, QStringLiteral("COD_ROMANEIO"));
    // The number of the system stored in the pay decides between the two screens. The web page
    // receives the group as param0 and the manifest number as param1, together with the user's web
    // session.
    if (!regras::RomaneioDesteSistema(Qry->fieldByName(QStringLiteral("ID_SISTEMA")).asInteger())) {
        AbrePaginaWebJanela(QStringLiteral("Romaneio"), QStringLiteral("Romaneio"),
                            UrlBaseWeb + QStringLiteral("vireded/romaneios/wfcadromaneio.aspx?session=") +
                                SessaoWebUsuario() + QStringLiteral("&param0=") + grupo +
                                QStringLiteral("&param1=") + numero);
        return;
    }
    // The manifest screen is opened by the group's abbreviation, while the pay stores its code, so
    // the code is translated first.
    const QString sigla =
        Qry->connection()
            ->queryValue(QStringLiteral("select sigla from dbo.grupoempresa where codigo =:codigo"), {grupo.toInt()})
            .toString();
    // The cast gives null when no form came back or it is of another class, and the click then
    // ends without a message.
    auto* tela = qobject_cast<TFCadRomaneio*>(AbreFormularioPorNome(QStringLiteral("TFCadRomaneio"), false));
    if (!tela)
        return;
    tela->abreRomaneio(sigla, numero);
    tela->PageControl->setCurrentIndex(0);
}
