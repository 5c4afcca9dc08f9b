/*
 * Runs the fuel order screen: it finds an order by branch group, number and fuel, and lets the
 * user add, change or reverse it. Typed values live in Qry, which the form shares with m_ordem;
 * m_ordem makes the checks and executes the save or reversal. Names and descriptions sit in plain
 * boxes outside Qry, so leVeiculo and lePessoa refill them whenever the plate, a CPF or the whole
 * record changes. Save, reversal and search all end in MostraOrdem, which reads the order again
 * from the database.
 */
#include "manifests/tela/UCadOrdemAbastecimento.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UFuncoesTabelaSimples.h"
#include <QFocusEvent>
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/DbError.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/Look.h"

namespace {

const QString kTitulo = QStringLiteral("Ordem de Abastecimento");
const QString kEstornada = QStringLiteral("Ordem de Abastecimento Estornada. Não é possível alterá-la");

// Makes a box that only shows text: it is read-only, takes no focus and is bound to no field.
// Nothing refreshes it by itself, so code that changes the record must also fill or clear it.
QLineEdit* mostrador(QWidget* pai, const QString& nome)
{
    auto* edit = new QLineEdit(pai);
    edit->setObjectName(nome);
    korv::ui::makeReadOnly(edit);
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

// Makes a combo that shows `texto` but stores `chave` in the order's field `campo`. For dbl_posto
// the user sees DS_POSTO while ID_POSTO goes into the order. `dados` stays in use by the combo, so
// it must live as long as the form.
korv::ui::DBLookupCombo* lista(QWidget* pai, korv::ui::DataSource* ds, const QString& nome, const QString& campo,
                               korv::db::Dataset* dados, const QString& chave, const QString& texto)
{
    auto* combo = new korv::ui::DBLookupCombo(pai);
    combo->setObjectName(nome);
    combo->setLookup(dados, chave, texto);
    combo->bind(ds, campo);
    return combo;
}

}  // namespace

TFCadOrdemAbastecimento::TFCadOrdemAbastecimento(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadOrdemAbastecimento"));
    setWindowTitle(kTitulo);
    // The key has three parts, so one order number may appear once for each fuel. MostraOrdem
    // fills all three parameters before it opens the query.
    Qry->setSql(QStringLiteral("select * from dbo.ordem_abastecimento where cod_grupoempresa = :cod_grupoempresa "
                               "and nr_ordem = :nr_ordem and cod_combustivel = :cod_combustivel"));
    Qry->setObjectName(QStringLiteral("Qry_Ordem_Abastecimento"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_ORDEM_ABASTECIMENTO"));
    // m_ordem gets this form's own query and procedure, so its checks and its save work on the
    // values being typed, with no copying between them.
    m_ordem = std::make_unique<TOrdemAbastecimento>(*Qry, *Stored);
    Excluir->setText(QStringLiteral("&Extornar"));

    auto* conexao = Qry->connection();
    QryCombustivel = new korv::db::Dataset(
        conexao, QStringLiteral("select cod_combustivel, ds_combustivel from dbo.combustivel order by ds_combustivel"), this);
    QryPosto = new korv::db::Dataset(
        conexao, QStringLiteral("select id_posto, ds_posto from dbo.ordem_abastecimento_posto order by ds_posto"), this);
    QryServico = new korv::db::Dataset(
        conexao, QStringLiteral("select id_operacao, ds_operacao from dbo.operacao order by ds_operacao"), this);
    QryCombustivel->open();
    QryPosto->open();
    QryServico->open();

    CMbBoxFilial = new korv::ui::DBComboBox(Painel);
    CMbBoxFilial->setObjectName(QStringLiteral("CMbBoxFilial"));
    // This dataset is local to the constructor, so the branch list is filled once, here. The three
    // lookups above are members instead, because their combos keep using them.
    korv::db::Dataset siglas(conexao, QStringLiteral("select sigla from dbo.grupoempresa order by sigla"));
    siglas.open();
    CMbBoxFilial->fillFromDataset(siglas, QStringLiteral("SIGLA"));
    CMbBoxFilial->setListOnly(true);
    CMbBoxFilial->bind(ds, QStringLiteral("LOCAL_ABASTECIMENTO"));
    dbl_posto = lista(Painel, ds, QStringLiteral("dbl_posto"), QStringLiteral("ID_POSTO"), QryPosto,
                      QStringLiteral("ID_POSTO"), QStringLiteral("DS_POSTO"));
    dbl_combustivel = lista(Painel, ds, QStringLiteral("dbl_combustivel"), QStringLiteral("COD_COMBUSTIVEL"), QryCombustivel,
                            QStringLiteral("COD_COMBUSTIVEL"), QStringLiteral("DS_COMBUSTIVEL"));
    DBLCB_IDServico = lista(Painel, ds, QStringLiteral("DBLCB_IDServico"), QStringLiteral("ID_OPERACAO"), QryServico,
                            QStringLiteral("ID_OPERACAO"), QStringLiteral("DS_OPERACAO"));
    EdtVeiculo = mostrador(Painel, QStringLiteral("EdtVeiculo"));
    EdtFilial = mostrador(Painel, QStringLiteral("EdtFilial"));
    EdtDeptoDescricao = mostrador(Painel, QStringLiteral("EdtDeptoDescricao"));
    EdtCPF_Proprietario = mostrador(Painel, QStringLiteral("EdtCPF_Proprietario"));
    EdtProprietario = mostrador(Painel, QStringLiteral("EdtProprietario"));
    EdtMotorista = mostrador(Painel, QStringLiteral("EdtMotorista"));
    EdtAbastecido = mostrador(Painel, QStringLiteral("EdtAbastecido"));

    // The description box and its button share one cell of the layout, so they are wrapped in a
    // single widget that is handed over as `.pronto`.
    auto* veiculo = new QWidget(Painel);
    auto* linhaVeiculo = new QHBoxLayout(veiculo);
    linhaVeiculo->setContentsMargins(0, 0, 0, 0);
    linhaVeiculo->addWidget(EdtVeiculo, 1);
    auto* cadastroVeiculo = new QToolButton(veiculo);
    cadastroVeiculo->setObjectName(QStringLiteral("BitBtnCadMotorista"));
    cadastroVeiculo->setText(QStringLiteral("..."));
    cadastroVeiculo->setToolTip(QStringLiteral("Cadastro de Veículo"));
    linhaVeiculo->addWidget(cadastroVeiculo);
    AoClicar(cadastroVeiculo, this, [] { AbreFormularioPorNome(QStringLiteral("TFCadVeiculo"), true); });

    // Each inner list is one row of the screen. A `.pronto` entry places a control built above,
    // and the others get a new one. `.nome` sets only the control's name: the rest of the code
    // still finds a box by its field, as in Edit("PLACA") for the box named EdtPlaca.
    TCamposTela* campos = DeclaraCampos({
        {{.campo = "NR_ORDEM", .rotulo = "&Número", .tipo = TipoCampo::Numero, .obrigatorio = true, .nome = "DBEdit1", .largura = 8},
         {.campo = "DATA_HORA", .rotulo = "&Data/Hora", .obrigatorio = true, .nome = "EdtDataHora", .largura = 18},
         {.campo = "LOCAL_ABASTECIMENTO", .rotulo = "&Local", .obrigatorio = true, .pronto = CMbBoxFilial},
         {.campo = "ID_POSTO", .rotulo = "Posto", .colunas = 2, .pronto = dbl_posto}},
        {{.campo = "PLACA", .rotulo = "Placa", .obrigatorio = true, .nome = "EdtPlaca", .largura = 9,
          .pesquisa = "TFPesqSimplesVeiculo"},
         {.campo = "DESC_VEICULO", .rotulo = "Descrição Veiculo", .colunas = 2, .pronto = veiculo},
         {.campo = "ID_OPERACAO", .rotulo = "Serviço", .pronto = DBLCB_IDServico}},
        {{.campo = "COD_GRUPOEMPRESA", .rotulo = "Filial", .pronto = EdtFilial},
         {.campo = "CEN_CODIGO", .rotulo = "Cod.  Departamento", .tipo = TipoCampo::Leitura, .nome = "EdtDepartamento"},
         {.campo = "DESC_DEPARTAMENTO", .rotulo = "", .colunas = 2, .pronto = EdtDeptoDescricao}},
        {{.campo = "DOC_PROPRIETARIO", .rotulo = "C.N.P.J / C.P.F. ", .pronto = EdtCPF_Proprietario},
         {.campo = "NOME_PROPRIETARIO", .rotulo = "Nome do Proprietario", .colunas = 3, .pronto = EdtProprietario}},
        {{.campo = "CPF_MOTORISTA", .rotulo = "CPF do Motorista", .obrigatorio = true, .nome = "EdtCpf",
          .pesquisa = "TFPesqSimplesMotorista"},
         {.campo = "NOME_MOTORISTA", .rotulo = "Nome do Motorista (usuário)", .colunas = 3, .pronto = EdtMotorista}},
        {{.campo = "CPF_ABASTECIDO_POR", .rotulo = "CPF do Mantenedor", .nome = "EdtCPF_ABASTECIDO_POR",
          .pesquisa = "TFPesqSimplesMotorista"},
         {.campo = "NOME_ABASTECIDO", .rotulo = "Nome do Mantenedor", .colunas = 3, .pronto = EdtAbastecido}},
        {{.campo = "ODOMETRO", .rotulo = "Km", .tipo = TipoCampo::Numero, .obrigatorio = true, .nome = "EdtOdom"},
         {.campo = "QTDE_COMBUSTIVEL", .rotulo = "N° &Litros", .tipo = TipoCampo::Numero, .obrigatorio = true, .nome = "DBEdit4"},
         {.campo = "VL_COMBUSTIVEL", .rotulo = "$ Valor", .tipo = TipoCampo::Numero, .obrigatorio = true, .nome = "DBEdit5"},
         {.campo = "COD_COMBUSTIVEL", .rotulo = "Tipo de Combustível", .obrigatorio = true, .pronto = dbl_combustivel}},
        {{.campo = "OUTROS", .rotulo = "&Outros gastos", .nome = "DBEdit6"},
         {.campo = "VL_OUTROS", .rotulo = "$ Valor", .tipo = TipoCampo::Numero, .nome = "DBEdit7"},
         {.campo = "CUPOM_FISCAL", .rotulo = "Cupom Fiscal", .tipo = TipoCampo::Numero, .obrigatorio = true, .nome = "EdtCupom"},
         {.campo = "NUM_FATURA", .rotulo = "Fatura", .tipo = TipoCampo::Numero, .nome = "DBEdtFat"}},
        {{.campo = "AUTORIZACAO", .rotulo = "&Autorizado por", .obrigatorio = true, .nome = "DBEdit8", .colunas = 2}},
        {{.campo = "OBSERVACAO", .rotulo = "Observação:", .tipo = TipoCampo::Memo, .nome = "dbm_Observacao", .colunas = 4}},
    });
    Edit(QStringLiteral("CUPOM_FISCAL"))->setMaxLength(7);
    // The lookups' buttons also show what the chosen plate or CPF names.
    const struct {
        const char* campo;
        const char* nome;
        std::function<void()> mostra;
    } botoes[] = {
        {"PLACA", "SB_PesqVeiculo", [this] { leVeiculo(false); }},
        {"CPF_MOTORISTA", "SB_PesqMotorista", [this] { lePessoa(QStringLiteral("CPF_MOTORISTA"), EdtMotorista, false); }},
        {"CPF_ABASTECIDO_POR", "SB_PesqAbastecido",
         [this] { lePessoa(QStringLiteral("CPF_ABASTECIDO_POR"), EdtAbastecido, false); }},
    };
    // Each entry pairs a field's search button with the action that refreshes the names beside it.
    // All three pass false, since the button itself is the lookup and a second one must not open.
    for (const auto& b : botoes)
        if (QAbstractButton* botao = campos->botaoPesquisa(QLatin1String(b.campo))) {
            botao->setObjectName(QLatin1String(b.nome));
            // `mostra` is copied into the handler because `botoes` is gone once the constructor
            // returns, long before a click.
            connect(botao, &QAbstractButton::clicked, this, [this, mostra = b.mostra] { ExecutaAcao(this, mostra); });
        }

    SetVar({.nivel2 = "Cadastro", .nivel3 = "Ordem de Abastecimento", .chaveSimples = false});
    FormCreate();

    // These exits are hooked by field name, so they come after the fields are declared.
    AoSair(Edit(QStringLiteral("ODOMETRO")), this, [this] { EdtOdomExit(); });
    AoSair(Edit(QStringLiteral("PLACA")), this, [this] { PlacaExit(); });
    AoSair(Edit(QStringLiteral("CPF_MOTORISTA")), this, [this] { MotoristaExit(); });
    AoSair(Edit(QStringLiteral("CPF_ABASTECIDO_POR")), this, [this] { AbastecidoExit(); });
    // Entering the odometer and leaving the combos are caught in eventFilter, which sees only the
    // controls registered here. A combo added to that function needs its own registration.
    Edit(QStringLiteral("ODOMETRO"))->installEventFilter(this);
    for (QWidget* caixa : {static_cast<QWidget*>(dbl_combustivel), static_cast<QWidget*>(dbl_posto),
                           static_cast<QWidget*>(DBLCB_IDServico)})
        caixa->installEventFilter(this);
    // No order is on screen yet, so there is nothing to reverse.
    Excluir->setEnabled(false);
}

TFCadOrdemAbastecimento::~TFCadOrdemAbastecimento() = default;

void TFCadOrdemAbastecimento::HabilitaCampos(bool habilitado)
{
    // The base call sets the general state first and the lines below adjust it, so this order
    // matters.
    TFCadModel::HabilitaCampos(habilitado);
    CMbBoxFilial->setEnabled(habilitado);
    // The number is typed only on a new order.
    if (auto* numero = Edit(QStringLiteral("NR_ORDEM")))
        numero->setReadOnlyField(Acao() != QLatin1String("I"));
    // The display boxes stay enabled in both states, after the base call has had its say. They are
    // read-only and take no focus, so this does not open them to typing.
    for (QLineEdit* caixa : {EdtVeiculo, EdtFilial, EdtDeptoDescricao, EdtCPF_Proprietario, EdtProprietario, EdtMotorista,
                             EdtAbastecido})
        caixa->setEnabled(true);
}

bool TFCadOrdemAbastecimento::estornada() const
{
    // False when the query is closed or found no row; those tests come first, so ESTORNO is read
    // only from a real record. Only the value S counts as reversed.
    return Qry->isActive() && !Qry->isEmpty() && Qry->fieldByName(QStringLiteral("ESTORNO")).asString() == QLatin1String("S");
}

void TFCadOrdemAbastecimento::limpaMostradores()
{
    for (QLineEdit* caixa : {EdtVeiculo, EdtFilial, EdtDeptoDescricao, EdtCPF_Proprietario, EdtProprietario, EdtMotorista,
                             EdtAbastecido})
        caixa->clear();
}

void TFCadOrdemAbastecimento::IncluirClick()
{
    // The base call starts the new record that the defaults below are written to.
    TFCadModel::IncluirClick();
    Qry->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).setValue(GrupoEmpresaLogado);
    Qry->fieldByName(QStringLiteral("LOCAL_ABASTECIMENTO"))
        .setValue(Qry->connection()
                      ->queryValue(QStringLiteral("select sigla from dbo.grupoempresa where codigo = :g"), {GrupoEmpresaLogado})
                      .toString());
    // The short user name is cut to ten characters for this field.
    Qry->fieldByName(QStringLiteral("USUARIO")).setValue(UsuarioLogadoCurto.left(10));
    Qry->fieldByName(QStringLiteral("ENVIO")).setValue(QStringLiteral("N"));
    Qry->fieldByName(QStringLiteral("ESTORNO")).setValue(QStringLiteral("N"));
    // Zero is also what leVeiculo writes for a vehicle without a service. It is not null, so
    // ServicoExit still checks it.
    Qry->fieldByName(QStringLiteral("ID_OPERACAO")).setValue(0);
    // The boxes are not bound to Qry and would otherwise go on showing the vehicle and people of
    // the previous order.
    limpaMostradores();
    Edit(QStringLiteral("NR_ORDEM"))->setFocus();
    Edit(QStringLiteral("NR_ORDEM"))->selectAll();
}

void TFCadOrdemAbastecimento::AlterarClick()
{
    // Tested before the base call, so a reversed order never enters edit mode.
    if (estornada()) {
        MensagemTitulo(this, kEstornada, QStringLiteral("Informação"), MB_ICONWARNING);
        return;
    }
    TFCadModel::AlterarClick();
}

void TFCadOrdemAbastecimento::GravarClick()
{
    // Comes before the transaction, so an order with a required field missing never gets as far as
    // the database.
    ExigeObrigatorios();
    const QString acao = Acao();
    // Read now because executa returns only the group and the number; the fuel is the third part
    // of the key needed to show the order again.
    const int combustivel = Qry->fieldByName(QStringLiteral("COD_COMBUSTIVEL")).asInteger();
    std::pair<int, int> chave;
    try {
        korv::db::Transaction transacao(*Qry->connection());
        // Only a change is compared with the version MostraOrdem kept when it read the order, to
        // notice that someone else has saved it since. A new order has no earlier version. The
        // check and the save share one transaction, and commit is reached only if neither throws.
        if (acao == QLatin1String("A"))
            Editor().confereVersaoGuardada();
        chave = m_ordem->executa(acao);
        transacao.commit();
    } catch (const korv::db::DbError& erro) {
        MensagemTitulo(this, QStringLiteral("Erro ao gravar. Refaça a operação.\n") + QString::fromUtf8(erro.what()),
                       QStringLiteral("Erro"), MB_ICONERROR);
        // Leaves the handler before limpaAcao, so after the message the action is still set and
        // the typed values can be corrected and saved again.
        throw korv::db::Abort();
    }
    // The action is cleared first because HabilitaCampos reads it: with it empty, the number box
    // becomes read-only again.
    Editor().limpaAcao();
    HabilitaCampos(false);
    MostraOrdem(chave.first, chave.second, combustivel);
    MensagemTitulo(this, QStringLiteral("Ordem de abastecimento gravada com sucesso."), QStringLiteral("Informação"),
                   MB_ICONINFORMATION);
}

void TFCadOrdemAbastecimento::ExcluirClick()
{
    if (estornada()) {
        MensagemTitulo(this, kEstornada, QStringLiteral("Informação"), MB_ICONWARNING);
        return;
    }
    // Without a record there is nothing to reverse, and the question below would make no sense.
    if (!Qry->isActive() || Qry->isEmpty())
        return;
    if (MensagemTitulo(this, QStringLiteral("Deseja estornar esta Ordem de Abastecimento?"), QStringLiteral("Confirmação"),
                       MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const int combustivel = Qry->fieldByName(QStringLiteral("COD_COMBUSTIVEL")).asInteger();
    std::pair<int, int> chave;
    try {
        // C is the action code for a reversal, sent through the same executa that GravarClick
        // calls with the current action, such as A for a change.
        chave = m_ordem->executa(QStringLiteral("C"));
    } catch (const korv::db::DbError& erro) {
        MensagemTitulo(this, QStringLiteral("Ocorreu um erro ao gravar. Refaça a operação.\n") + QString::fromUtf8(erro.what()),
                       QStringLiteral("Erro"), MB_ICONERROR);
        throw korv::db::Abort();
    }
    MensagemTitulo(this, QStringLiteral("Ordem de Abastecimento Estornada com sucesso."), QStringLiteral("Informação"),
                   MB_ICONINFORMATION);
    HabilitaCampos(false);
    // Reading the order again brings the stored ESTORNO into Qry, which is what estornada() tests
    // on the next click.
    MostraOrdem(chave.first, chave.second, combustivel);
}

void TFCadOrdemAbastecimento::CancelarClick()
{
    TFCadModel::CancelarClick();
    // Cancelling restores the record but not the unbound boxes, which may still name a vehicle or
    // driver typed meanwhile, so they are worked out again.
    mostraDadosGuardados();
    if (Incluir->isEnabled())
        Incluir->setFocus();
}

void TFCadOrdemAbastecimento::PesquisarClick()
{
    AbrePesquisa(QStringLiteral("TFPesqSimplesOrdemAbastecimento"));
    // The lookup answers through shared globals, in key order: group, number, fuel. With 12, 345
    // and 2 the call below is MostraOrdem(12, 345, 2). They are copied and then cleared so that
    // the next reader does not take them for its own result.
    const QString grupo = RetornoPesquisa1, numero = RetornoPesquisa2, combustivel = RetornoPesquisa3;
    RetornoPesquisa1.clear();
    RetornoPesquisa2.clear();
    RetornoPesquisa3.clear();
    RetornoPesquisa4.clear();
    // An empty group means nothing was chosen, and the order on screen stays as it was.
    if (grupo.isEmpty()) {
        Botoes();
        return;
    }
    MostraOrdem(grupo.toInt(), numero.toInt(), combustivel.toInt());
}

void TFCadOrdemAbastecimento::MostraOrdem(int grupo, int numero, int combustivel)
{
    // The action and any pending edit are dropped before the query closes, so whatever was being
    // typed is given up. Callers that need a value from the old record must read it beforehand.
    Editor().limpaAcao();
    CancelaEdicao(*Qry);
    Qry->close();
    Qry->paramByName(QStringLiteral("cod_grupoempresa")).value = grupo;
    Qry->paramByName(QStringLiteral("nr_ordem")).value = numero;
    Qry->paramByName(QStringLiteral("cod_combustivel")).value = combustivel;
    Qry->open();
    // Must follow open(), since it keeps the version of the row just read for GravarClick to
    // compare.
    Editor().guardaVersao();
    HabilitaCampos(false);
    mostraDadosGuardados();
    Botoes();
    const bool mostrada = !Qry->isEmpty();
    // Botoes() decides first and this can only restrict it: a button it disabled stays disabled,
    // and one it enabled is turned off when the key matched no row.
    Alterar->setEnabled(Alterar->isEnabled() && mostrada);
    Excluir->setEnabled(Excluir->isEnabled() && mostrada);
    if (Incluir->isEnabled())
        Incluir->setFocus();
}

void TFCadOrdemAbastecimento::mostraDadosGuardados()
{
    // Cleared before the test, so an empty result leaves blank boxes and not those of the last
    // order.
    limpaMostradores();
    if (!Qry->isActive() || Qry->isEmpty())
        return;
    // False means no lookup opens while an order is merely shown. After MostraOrdem the action is
    // empty too, so leVeiculo fills the boxes without writing to the order.
    leVeiculo(false);
    lePessoa(QStringLiteral("CPF_MOTORISTA"), EdtMotorista, false);
    lePessoa(QStringLiteral("CPF_ABASTECIDO_POR"), EdtAbastecido, false);
}

bool TFCadOrdemAbastecimento::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::FocusIn && objeto == Edit(QStringLiteral("ODOMETRO")) && !Acao().isEmpty())
        ExecutaAcao(this, [this] { EdtOdomEnter(); });
    // Leaving a box is the focus moving on within the screen, not a message or a popup taking it.
    if (evento->type() == QEvent::FocusOut) {
        const auto motivo = static_cast<QFocusEvent*>(evento)->reason();
        // Opening the combo's own list takes focus with PopupFocusReason, and switching to another
        // window gives ActiveWindowFocusReason; neither runs a check. Pressing Tab or clicking
        // another box does.
        const bool saiu = motivo != Qt::PopupFocusReason && motivo != Qt::ActiveWindowFocusReason;
        if (saiu && (objeto == dbl_combustivel || objeto == dbl_posto))
            ExecutaAcao(this, [this] { CombustivelOuPostoExit(); });
        else if (saiu && objeto == DBLCB_IDServico)
            ExecutaAcao(this, [this] { ServicoExit(); });
    }
    // The event is passed on in every case, so the controls still handle their focus as usual.
    return TFCadModel::eventFilter(objeto, evento);
}

void TFCadOrdemAbastecimento::EdtOdomEnter()
{
    // The odometer is checked against a vehicle, so focus goes back to the plate until there is
    // one.
    if (Edit(QStringLiteral("PLACA"))->text().trimmed().isEmpty()) {
        MensagemTitulo(this, QStringLiteral("Informe o veículo."), QStringLiteral("Erro"), MB_ICONERROR);
        Edit(QStringLiteral("PLACA"))->setFocus();
    }
}

void TFCadOrdemAbastecimento::EdtOdomExit()
{
    // Only a new order is checked, and only once a reading was entered. An empty text from
    // confereOdometro means there is nothing to report.
    if (Acao() != QLatin1String("I") || Qry->fieldByName(QStringLiteral("ODOMETRO")).isNull())
        return;
    const QString aviso = m_ordem->confereOdometro();
    if (!aviso.isEmpty())
        MensagemTitulo(this, aviso, kTitulo, MB_ICONINFORMATION);
}

void TFCadOrdemAbastecimento::CombustivelOuPostoExit()
{
    // The key can clash only on a new order, and it is incomplete until the fuel is chosen.
    if (Acao() != QLatin1String("I") || Qry->fieldByName(QStringLiteral("COD_COMBUSTIVEL")).isNull())
        return;
    const auto registrada = m_ordem->ordemRegistrada();
    if (!registrada)
        return;
    // Copied before MostraOrdem closes Qry. The order being typed is then abandoned and the
    // registered one takes its place on screen.
    const int combustivel = Qry->fieldByName(QStringLiteral("COD_COMBUSTIVEL")).asInteger();
    MensagemTitulo(this, QStringLiteral("Ordem de Abastecimento já cadastrada"), QStringLiteral("Informação"),
                   MB_ICONINFORMATION);
    MostraOrdem(registrada->first, registrada->second, combustivel);
}

void TFCadOrdemAbastecimento::ServicoExit()
{
    // Unlike the two checks above, this one also runs while an existing order is being changed.
    if (Acao().isEmpty() || Qry->fieldByName(QStringLiteral("ID_OPERACAO")).isNull())
        return;
    if (!m_ordem->servicoConfere())
        MensagemTitulo(this, TOrdemAbastecimento::textoServicoInvalido(), kTitulo, MB_ICONINFORMATION);
}

void TFCadOrdemAbastecimento::PlacaExit()
{
    if (Acao().isEmpty())
        return;
    // An empty plate opens the vehicle lookup; a typed one is only looked up in the database.
    leVeiculo(Edit(QStringLiteral("PLACA"))->text().trimmed().isEmpty());
}

void TFCadOrdemAbastecimento::MotoristaExit()
{
    if (!Acao().isEmpty())
        lePessoa(QStringLiteral("CPF_MOTORISTA"), EdtMotorista, true);
}

void TFCadOrdemAbastecimento::AbastecidoExit()
{
    if (!Acao().isEmpty())
        lePessoa(QStringLiteral("CPF_ABASTECIDO_POR"), EdtAbastecido, true);
}

// The driver's or refueller's name; with `pergunta` the driver lookup chooses the CPF first (a
// cancelled lookup empties it).
void TFCadOrdemAbastecimento::lePessoa(const QString& campo, QLineEdit* nome, bool pergunta)
{
    korv::db::Field& cpf = Qry->fieldByName(campo);
    // Both conditions are needed: the exit handlers pass true every time, but a CPF already typed
    // is kept and no lookup opens.
    if (pergunta && cpf.asString().trimmed().isEmpty()) {
        const QString escolhido = AbrePesquisa(QStringLiteral("TFPesqSimplesMotorista"));
        cpf.setValue(escolhido.isEmpty() ? QVariant() : QVariant(escolhido));
    }
    korv::db::Dataset motorista(Qry->connection(), QStringLiteral("SELECT *  FROM MOTORISTA WHERE CPF =:CPF"));
    motorista.paramByName(QStringLiteral("CPF")).value = cpf.asString().trimmed();
    motorista.open();
    // The name is written even when no driver matches, so a wrong CPF blanks the box and does not
    // leave the previous name there.
    nome->setText(motorista.isEmpty() ? QString() : motorista.fieldByName(QStringLiteral("NOME")).asString());
}

// The vehicle of the plate: its description and owner always; while typing, the service, branch,
// department and owner go into the order. With `pergunta` the vehicle lookup chooses the plate.
void TFCadOrdemAbastecimento::leVeiculo(bool pergunta)
{
    korv::db::Field& placa = Qry->fieldByName(QStringLiteral("PLACA"));
    if (pergunta) {
        const QString escolhida = AbrePesquisa(QStringLiteral("TFPesqSimplesVeiculo"));
        placa.setValue(escolhida.isEmpty() ? QVariant() : QVariant(escolhida));
    }
    // The left join keeps a vehicle that has no row in the model view; its description is then
    // empty. A missing service, department or branch comes back as 0.
    korv::db::Dataset veiculo(
        Qry->connection(),
        QStringLiteral("select coalesce(v.id_operacao, 0) as id_operacao, coalesce(v.cen_codigo, 0) as cen_codigo, "
                       "coalesce(v.cod_grupoempresa, 0) as cod_grupoempresa, v.cpf_proprietario, m.nome, m.descmodveiculo "
                       "from dbo.veiculo v left join dbo.view_veiculo_modelo m on m.placa = v.placa where v.placa = :placa"));
    // Spaces and lower case are forgiven in the search, so " abc1d23" looks for ABC1D23. The
    // order's own field keeps what was typed.
    veiculo.paramByName(QStringLiteral("placa")).value = placa.asString().trimmed().toUpper();
    veiculo.open();
    if (veiculo.isEmpty())
        return;
    const QString dono = veiculo.fieldByName(QStringLiteral("CPF_PROPRIETARIO")).asString();
    EdtVeiculo->setText(veiculo.fieldByName(QStringLiteral("DESCMODVEICULO")).asString());
    EdtCPF_Proprietario->setText(dono);
    // Starts with the order's own department, which is right for a stored order, and is replaced
    // below only while typing. If the order has department 10 and its vehicle has since moved to
    // 20, viewing shows 10 and editing takes 20.
    int departamento = Qry->fieldByName(QStringLiteral("CEN_CODIGO")).asInteger();
    EdtFilial->setText(Qry->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asString());
    if (!Acao().isEmpty()) {
        Qry->fieldByName(QStringLiteral("ID_OPERACAO")).setValue(veiculo.fieldByName(QStringLiteral("ID_OPERACAO")).asInteger());
        departamento = veiculo.fieldByName(QStringLiteral("CEN_CODIGO")).asInteger();
        Qry->fieldByName(QStringLiteral("CEN_CODIGO")).setValue(departamento);
        Qry->fieldByName(QStringLiteral("CPF_PROPRIETARIO")).setValue(dono.left(11));
        // The vehicle's branch goes only to the box. The order keeps its COD_GRUPOEMPRESA, which
        // is part of its key.
        EdtFilial->setText(veiculo.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asString());
    }
    EdtProprietario->setText(Qry->connection()
                                 ->queryValue(QStringLiteral("select nome from dbo.view_pesquisacliente "
                                                             "where codigo_cnpj_cpf = :doc limit 1"),
                                              {dono})
                                 .toString());
    EdtDeptoDescricao->setText(Qry->connection()
                                   ->queryValue(QStringLiteral("select cen_nome from contfin.quelvi_centrodecusto "
                                                               "where cen_codigo = :c"),
                                                {departamento})
                                   .toString());
}
