/*
 * Edits a three-level tariff, destination city, validity and weight band, on three stacked pages
 * that share one set of remembered key strings. Going to a level runs through MostraNivel:
 * GuardaChaves copies the keys of the current rows and closes the lists, AbreNivel reopens the
 * wanted list under its parent keys, and preencheCampos copies the current row to the edits. Acao
 * is empty while browsing, "I" while inserting and "A" while changing, and it goes as the first
 * argument to the stored function that saves. Saving, cancelling and deleting end the same way:
 * reopen the list, refill the edits, set the buttons again.
 */
#include "payables/tela/UCadTarComissaoTransp.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QToolBar>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Currency.h"

namespace {

// Stored codes in the same order as the items of CbValorFixo: 0 is S/SIM, 1 is N/NÃO, 2 is
// E/EXCED. Both lists must change together, because the combo's index is used directly as a
// position here.
const QStringList kValoresFixo{QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("E")};

// Puts a label in the given grid row and its edit in the row below, so a field declared at row 0
// takes rows 0 and 1. The label's name swaps the first three letters of the edit's: "EdtCidade"
// gives "LblCidade", so names need a three-letter prefix.
QLineEdit* campo(QWidget* pai, QGridLayout* grade, int linha, int coluna, const QString& nome, const QString& rotulo,
                 bool obrigatorio = false)
{
    auto* edit = new QLineEdit(pai);
    edit->setObjectName(nome);
    grade->addWidget(CriaRotulo(pai, QStringLiteral("Lbl") + nome.mid(3), rotulo, obrigatorio), linha, coluna);
    grade->addWidget(edit, linha + 1, coluna);
    return edit;
}

// Turns an edit's text into a database value: blank gives a null QVariant, readable text a
// Currency, and unreadable text a warning followed by Abort.
QVariant numero(const QLineEdit* edit)
{
    const QString texto = edit->text().trimmed();
    if (texto.isEmpty())
        return {};
    const std::optional<korv::db::Currency> valor = korv::db::Currency::fromText(texto);
    if (!valor) {
        MensagemSistema(nullptr, QStringLiteral("Valor inválido: %1.").arg(texto), MB_ICONWARNING);
        // GravarClick calls this while building the argument list, so the throw happens before the
        // SQL runs. Acao is still set then, and the user stays in the edit with the text as typed.
        throw korv::db::Abort();
    }
    return QVariant::fromValue(*valor);
}

// Does not return: the throw ends the caller, which is why the checks in GravarClick need no
// return after calling it.
void obrigatorio()
{
    MensagemSistema(nullptr, QStringLiteral("Preenchimento obrigatório dos campos em Vermelho."), MB_ICONWARNING);
    throw korv::db::Abort();
}

}  // namespace

// The loops need the widgets that montaTela creates, so it runs first. Until AgenteClick brings an
// agent, the user can just search for one or leave.
TFCadTarComissaoTransp::TFCadTarComissaoTransp(QWidget* parent) : korv::ui::DialogForm(parent)
{
    setObjectName(QStringLiteral("FCadTarComissaoTransp"));
    setWindowTitle(QStringLiteral("Cadastro de Tarifa de Transportes (Comissão)"));
    montaTela();
    // editando(false), at the end of montaTela, leaves the page buttons as they are, so they are
    // switched off here.
    for (Pagina& p : Paginas)
        DesabilitaBotoes({p.incluir, p.alterar, p.excluir, p.gravar, p.cancelar});
    for (QPushButton* b : {BtnDestino, BtnVigencia, BtnPeso})
        b->setEnabled(false);
}

// Builds the header, the navigation bar and the three pages, then connects the signals. The
// connections come last because they need the buttons that montaPagina stores in Paginas.
void TFCadTarComissaoTransp::montaTela()
{
    auto* layout = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    EdtAgente = new QLineEdit(this);
    EdtAgente->setObjectName(QStringLiteral("EdtAgente"));
    EdtAgente->setReadOnly(true);
    EdtNomeAgente = new QLineEdit(this);
    EdtNomeAgente->setObjectName(QStringLiteral("EdtNomeAgente"));
    EdtNomeAgente->setReadOnly(true);
    SB_PesqAgente = new QPushButton(QStringLiteral("..."), this);
    SB_PesqAgente->setObjectName(QStringLiteral("SB_PesqAgente"));
    topo->addWidget(new QLabel(QStringLiteral("Agente"), this));
    topo->addWidget(EdtAgente);
    topo->addWidget(SB_PesqAgente);
    topo->addWidget(EdtNomeAgente, 1);
    layout->addLayout(topo);
    auto* navegacao = new QHBoxLayout;
    BtnDestino = new QPushButton(QStringLiteral("Destino"), this);
    BtnDestino->setObjectName(QStringLiteral("BtnDestino"));
    BtnVigencia = new QPushButton(QStringLiteral("Vigência"), this);
    BtnVigencia->setObjectName(QStringLiteral("BtnVigencia"));
    BtnPeso = new QPushButton(QStringLiteral("Peso"), this);
    BtnPeso->setObjectName(QStringLiteral("BtnPeso"));
    LblNivel = new QLabel(this);
    LblNivel->setObjectName(QStringLiteral("LblNivel"));
    BtnSair = new QPushButton(QStringLiteral("&Sair"), this);
    BtnSair->setObjectName(QStringLiteral("BtnSair"));
    for (QPushButton* b : {BtnDestino, BtnVigencia, BtnPeso})
        navegacao->addWidget(b);
    navegacao->addWidget(LblNivel, 1, Qt::AlignCenter);
    navegacao->addWidget(BtnSair);
    layout->addLayout(navegacao);
    Niveis = new QStackedWidget(this);
    Niveis->setObjectName(QStringLiteral("Niveis"));
    layout->addWidget(Niveis, 1);

    // Created without a parent; montaPagina gives it one and so takes care of its ownership. The
    // other two field panels work the same way.
    auto* destino = new QWidget;
    auto* gradeDestino = new QGridLayout(destino);
    EdtCidade = campo(destino, gradeDestino, 0, 0, QStringLiteral("EdtCidade"), QStringLiteral("Cidade"), true);
    MaiusculasAoDigitar(EdtCidade);
    SB_PesqCidade = new QPushButton(QStringLiteral("..."), destino);
    SB_PesqCidade->setObjectName(QStringLiteral("SB_PesqCidade"));
    gradeDestino->addWidget(SB_PesqCidade, 1, 1);
    // The three montaPagina calls must follow the order of Nivel, since the stacked widget numbers
    // its pages as they are added and MostraNivel uses the enum value as the index.
    montaPagina(Destino, QStringLiteral("Destino"),
                QStringLiteral("select * from dbo.tarcomistransp_destino where sig_agente = :a order by descricao"),
                {{.fieldName = "DESCRICAO", .title = "Destino"}, {.fieldName = "SIG_ESTADO", .title = "UF"}}, destino);

    auto* vigencia = new QWidget;
    auto* gradeVigencia = new QGridLayout(vigencia);
    EdtVigencia = campo(vigencia, gradeVigencia, 0, 0, QStringLiteral("EdtVigencia"), QStringLiteral("Vigência"), true);
    // Under this mask the text of an unfilled date still holds its slashes, so an empty-text test
    // would not notice it. GravarClick therefore tests whether the date parses.
    EdtVigencia->setInputMask(QStringLiteral("99/99/9999;_"));
    EdtAdValorem = campo(vigencia, gradeVigencia, 0, 1, QStringLiteral("EdtAdValorem"), QStringLiteral("AdValorem"));
    EdtValorServico = campo(vigencia, gradeVigencia, 0, 2, QStringLiteral("EdtValorServico"), QStringLiteral("Vl. Serviço"));
    EdtLimitePeso = campo(vigencia, gradeVigencia, 0, 3, QStringLiteral("EdtLimitePeso"), QStringLiteral("Limite Kg"));
    EdtExcedServico = campo(vigencia, gradeVigencia, 0, 4, QStringLiteral("EdtExcedServico"), QStringLiteral("Exced. Serv."));
    EdtDesconto = campo(vigencia, gradeVigencia, 0, 5, QStringLiteral("EdtDesconto"), QStringLiteral("Desconto"));
    montaPagina(Vigencia, QStringLiteral("Vigência"),
                QStringLiteral("select * from dbo.tarcomistransp_vigencia where sig_agente = :a and cod_cidade = :c order by vigencia"),
                {{.fieldName = "VIGENCIA", .title = "Vigência"},
                 {.fieldName = "ADVALOREM", .title = "AdValorem"},
                 {.fieldName = "VALOR_SERVICO", .title = "Vl. Serviço"},
                 {.fieldName = "LIMITE_PESO_SERVICO", .title = "Limite Kg"},
                 {.fieldName = "EXCED_SERVICO", .title = "Exced. Serv."},
                 {.fieldName = "DESCONTO", .title = "Desconto"}},
                vigencia);

    auto* peso = new QWidget;
    auto* gradePeso = new QGridLayout(peso);
    EdtVigenciaPeso = campo(peso, gradePeso, 0, 0, QStringLiteral("EdtVigenciaPeso"), QStringLiteral("Vigência"));
    EdtVigenciaPeso->setReadOnly(true);
    EdtPesoDe = campo(peso, gradePeso, 0, 1, QStringLiteral("EdtPesoDe"), QStringLiteral("Peso de"), true);
    EdtPesoAte = campo(peso, gradePeso, 0, 2, QStringLiteral("EdtPesoAte"), QStringLiteral("Peso Ate"), true);
    EdtValor = campo(peso, gradePeso, 0, 3, QStringLiteral("EdtValor"), QStringLiteral("Valor"));
    CbValorFixo = new QComboBox(peso);
    CbValorFixo->setObjectName(QStringLiteral("CbValorFixo"));
    CbValorFixo->addItems({QStringLiteral("SIM"), QStringLiteral("NÃO"), QStringLiteral("EXCED.")});
    gradePeso->addWidget(new QLabel(QStringLiteral("Valor Fixo"), peso), 0, 4);
    gradePeso->addWidget(CbValorFixo, 1, 4);
    // The computed column "fixo" is the wording for the grid, while p.* still brings the raw
    // valor_fixo code that preencheCampos looks up in kValoresFixo.
    montaPagina(Peso, QStringLiteral("Peso"),
                QStringLiteral("select p.*, case p.valor_fixo when 'S' then 'SIM' when 'E' then 'EXCED.' else 'NÃO' end as fixo "
                               "  from dbo.tarcomistransp_peso p "
                               " where p.sig_agente = :a and p.cod_cidade = :c and p.vigencia = :v order by p.sequencia"),
                {{.fieldName = "PESO_DE", .title = "Peso de"},
                 {.fieldName = "PESO_ATE", .title = "Peso Até"},
                 {.fieldName = "VALOR", .title = "Valor"},
                 {.fieldName = "FIXO", .title = "Fixo"},
                 {.fieldName = "DESCONTO", .title = "Desconto"}},
                peso);
    resize(760, 480);

    AoClicar(SB_PesqAgente, this, [this] { AgenteClick(); });
    AoClicar(SB_PesqCidade, this, [this] { CidadeClick(); });
    AoClicar(BtnDestino, this, [this] { MostraNivel(Destino); });
    AoClicar(BtnVigencia, this, [this] { MostraNivel(Vigencia); });
    AoClicar(BtnPeso, this, [this] { MostraNivel(Peso); });
    AoClicar(BtnSair, this, [this] { SairClick(); });
    // A typed city name is resolved to its code when the field loses focus, because GravarClick
    // sends the code and refuses an empty one.
    AoSair(EdtCidade, this, [this] { ConfereCidade(); });
    for (Pagina& p : Paginas) {
        AoClicar(p.incluir, this, [this] { IncluirClick(); });
        AoClicar(p.alterar, this, [this] { AlterarClick(); });
        AoClicar(p.excluir, this, [this] { ExcluirClick(); });
        AoClicar(p.gravar, this, [this] { GravarClick(); });
        AoClicar(p.cancelar, this, [this] { CancelarClick(); });
    }
    // Needs Paginas filled, as it reaches the current page's grid. With Agente still empty it
    // leaves the three navigation buttons disabled.
    editando(false);
}

// Builds one page, with button bar, field panel and grid, and stores its parts in Paginas[nivel].
// The list is created with its SQL but not opened; AbreNivel supplies the parameters later.
void TFCadTarComissaoTransp::montaPagina(Nivel nivel, const QString& titulo, const QString& sql,
                                         std::vector<korv::ui::GridColumn> colunas, QWidget* campos)
{
    Pagina& p = Paginas[nivel];
    p.pagina = new QWidget(Niveis);
    p.pagina->setObjectName(QStringLiteral("Pagina") + titulo);
    auto* layout = new QVBoxLayout(p.pagina);
    auto* barra = new QHBoxLayout;
    // The level number keeps object names apart between pages, for example "Incluir0" on the city
    // page and "Incluir2" on the weight page.
    const QString sufixo = QString::number(nivel);
    const auto botao = [&](const QString& nome, const QString& legenda) {
        auto* b = new QPushButton(legenda, p.pagina);
        b->setObjectName(nome + sufixo);
        barra->addWidget(b);
        return b;
    };
    p.incluir = botao(QStringLiteral("Incluir"), QStringLiteral("&Incluir"));
    p.alterar = botao(QStringLiteral("Alterar"), QStringLiteral("&Alterar"));
    p.excluir = botao(QStringLiteral("Excluir"), QStringLiteral("&Excluir"));
    p.gravar = botao(QStringLiteral("Gravar"), QStringLiteral("&Gravar"));
    p.cancelar = botao(QStringLiteral("Cancelar"), QStringLiteral("&Cancelar"));
    barra->addStretch(1);
    layout->addLayout(barra);
    campos->setParent(p.pagina);
    layout->addWidget(campos);
    p.lista = new korv::db::Dataset(FDMDataBase->ADODatabase, sql, this);
    p.lista->setObjectName(QStringLiteral("Qry") + titulo);
    p.grade = CriaGradeLista(p.pagina, QStringLiteral("Grd") + titulo, p.lista, std::move(colunas));
    layout->addWidget(p.grade, 1);
    // Moving in the grid refills the edits under two conditions: no edit is in progress, or typed
    // values would be overwritten, and the list belongs to the level on display.
    connect(p.lista, &korv::db::Dataset::scrolled, this, [this, nivel] {
        if (Acao.isEmpty() && nivel == m_nivel)
            preencheCampos(nivel);
    });
    Niveis->addWidget(p.pagina);
}

// Copies the current row of the level's list to its edits. With the list closed or empty the texts
// become blank, so nothing from an earlier row remains on display.
void TFCadTarComissaoTransp::preencheCampos(Nivel nivel)
{
    korv::db::Dataset* d = Paginas[nivel].lista;
    const bool linha = d->isActive() && !d->isEmpty();
    const auto texto = [&](const char* c) { return linha ? d->fieldByName(QLatin1String(c)).displayText() : QString(); };
    if (nivel == Destino) {
        EdtCidade->setText(texto("DESCRICAO"));
    } else if (nivel == Vigencia) {
        // Formatted explicitly instead of through displayText, so that the text fits the input
        // mask and can be parsed back with the same dd/MM/yyyy pattern.
        EdtVigencia->setText(linha ? d->fieldByName(QStringLiteral("VIGENCIA")).value().toDate().toString(QStringLiteral("dd/MM/yyyy"))
                                   : QString());
        EdtAdValorem->setText(texto("ADVALOREM"));
        EdtValorServico->setText(texto("VALOR_SERVICO"));
        EdtLimitePeso->setText(texto("LIMITE_PESO_SERVICO"));
        EdtExcedServico->setText(texto("EXCED_SERVICO"));
        EdtDesconto->setText(texto("DESCONTO"));
    } else {
        EdtPesoDe->setText(texto("PESO_DE"));
        EdtPesoAte->setText(texto("PESO_ATE"));
        EdtValor->setText(texto("VALOR"));
        // Without a row the code "N" gives index 1. indexOf returns -1 for a code it does not
        // find, and max turns that into 0, since GravarClick later uses the combo's index as a
        // position in kValoresFixo.
        CbValorFixo->setCurrentIndex(std::max<qsizetype>(0, kValoresFixo.indexOf(linha ? texto("VALOR_FIXO") : QStringLiteral("N"))));
    }
}

// Changing the agent invalidates every remembered key, so all are dropped before anything is
// reopened. An empty search result puts the screen back to its state without an agent.
void TFCadTarComissaoTransp::AgenteClick()
{
    const QString codigo = AbrePesquisa(QStringLiteral("TFPesqSimplesAgente")).trimmed();
    Cidade.clear();
    DescricaoCidade.clear();
    EstadoCidade.clear();
    VigenciaGuardada.clear();
    PesoGuardado.clear();
    // Must happen before MostraNivel: GuardaChaves takes keys from lists that are still open and
    // would otherwise bring back the previous agent's city.
    for (Pagina& p : Paginas)
        p.lista->close();
    if (codigo.isEmpty()) {
        Agente.clear();
        EdtAgente->clear();
        EdtNomeAgente->clear();
        LblNivel->clear();
        for (QPushButton* b : {BtnDestino, BtnVigencia, BtnPeso})
            b->setEnabled(false);
        Niveis->setCurrentIndex(Destino);
        for (Pagina& p : Paginas)
            DesabilitaBotoes({p.incluir, p.alterar, p.excluir, p.gravar, p.cancelar});
        return;
    }
    Agente = codigo;
    EdtAgente->setText(codigo);
    // The search leaves the name in this global, so it has to be read before another search is
    // opened.
    EdtNomeAgente->setText(RetornoPesquisa2.trimmed());
    MostraNivel(Destino);
}

// Remembers the keys of the current rows from the top level down, then closes the lists. A new
// parent key drops the keys below it: going from city 10 to city 20 clears the validity and the
// weight band, which belonged to city 10.
void TFCadTarComissaoTransp::GuardaChaves()
{
    korv::db::Dataset* destinos = Paginas[Destino].lista;
    if (destinos->isActive() && !destinos->isEmpty()) {
        const QString cidade = destinos->fieldByName(QStringLiteral("COD_CIDADE")).asString();
        // When the city is unchanged the lower keys survive, so going up to the cities and down
        // again finds the same validity.
        if (!cidade.isEmpty() && cidade != Cidade) {
            Cidade = cidade;
            DescricaoCidade = destinos->fieldByName(QStringLiteral("DESCRICAO")).asString();
            EstadoCidade = destinos->fieldByName(QStringLiteral("SIG_ESTADO")).asString();
            VigenciaGuardada.clear();
            PesoGuardado.clear();
        }
    }
    korv::db::Dataset* vigencias = Paginas[Vigencia].lista;
    if (vigencias->isActive() && !vigencias->isEmpty()) {
        // Kept as dd/MM/yyyy text; AbreNivel, GravarClick and ExcluirClick parse it back with this
        // exact pattern.
        const QString vigencia =
            vigencias->fieldByName(QStringLiteral("VIGENCIA")).value().toDate().toString(QStringLiteral("dd/MM/yyyy"));
        if (!vigencia.isEmpty() && vigencia != VigenciaGuardada) {
            VigenciaGuardada = vigencia;
            PesoGuardado.clear();
        }
    }
    korv::db::Dataset* pesos = Paginas[Peso].lista;
    if (pesos->isActive() && !pesos->isEmpty())
        PesoGuardado = pesos->fieldByName(QStringLiteral("SEQUENCIA")).asString();
    // Closed after the keys are read, so the list that AbreNivel opens next is the one left open.
    for (Pagina& p : Paginas)
        p.lista->close();
}

// Reopens one list under its parent keys and goes back to the remembered row. Values are given in
// the order in which the SQL names them: agent, then city, then validity. GuardaChaves has to run
// first when the level changes, or the keys would be those of the earlier choice.
void TFCadTarComissaoTransp::AbreNivel(Nivel nivel)
{
    korv::db::Dataset* d = Paginas[nivel].lista;
    d->close();
    const QDate vigencia = QDate::fromString(VigenciaGuardada, QStringLiteral("dd/MM/yyyy"));
    if (nivel == Destino)
        d->setParamValues({Agente});
    else if (nivel == Vigencia)
        d->setParamValues({Agente, Cidade.toInt()});
    else
        d->setParamValues({Agente, Cidade.toInt(), vigencia});
    d->open();
    // Each level looks for its own key, not the parent's. With no key remembered, as after a
    // change of agent, no search for a row is made.
    if (nivel == Destino && !Cidade.isEmpty())
        d->locate(QStringLiteral("COD_CIDADE"), Cidade.toInt());
    else if (nivel == Vigencia && vigencia.isValid())
        d->locate(QStringLiteral("VIGENCIA"), vigencia);
    else if (nivel == Peso && !PesoGuardado.isEmpty())
        d->locate(QStringLiteral("SEQUENCIA"), PesoGuardado.toInt());
}

// comPai says whether the parent key exists. Without it all five buttons go off, since a new row
// would have nothing to belong to; with it HabilitaBotoesNivel4 sets them from the list, the
// logged-in user and the menu texts.
void TFCadTarComissaoTransp::botoesDoNivel(Nivel nivel, bool comPai)
{
    Pagina& p = Paginas[nivel];
    if (!comPai) {
        DesabilitaBotoes({p.incluir, p.alterar, p.excluir, p.gravar, p.cancelar});
        return;
    }
    BotoesTela botoes;
    botoes.incluir = p.incluir;
    botoes.alterar = p.alterar;
    botoes.excluir = p.excluir;
    botoes.gravar = p.gravar;
    botoes.cancelar = p.cancelar;
    korv::ui::DataSource ds(p.lista);
    HabilitaBotoesNivel4(p.lista, &ds, UsuarioLogado, QStringLiteral("Tarifário de Transportes"), QStringLiteral("Comissão"),
                         QStringLiteral("PAGOP"), botoes);
}

// A level depends on the key directly above it: cities need an agent, validities a city and weight
// bands a validity.
void TFCadTarComissaoTransp::BotoesDestino() { botoesDoNivel(Destino, !Agente.isEmpty()); }
void TFCadTarComissaoTransp::BotoesVigencia() { botoesDoNivel(Vigencia, !Cidade.isEmpty()); }
void TFCadTarComissaoTransp::BotoesPeso() { botoesDoNivel(Peso, !VigenciaGuardada.isEmpty()); }

// The single way to change level. The keys must be taken before AbreNivel, because they are its
// parameters and GuardaChaves closes the lists it reads.
void TFCadTarComissaoTransp::MostraNivel(Nivel nivel)
{
    static const QStringList nomes{QStringLiteral("Destino"), QStringLiteral("Vigência"), QStringLiteral("Peso")};
    LblNivel->setText(nomes[nivel]);
    GuardaChaves();
    // Set before the list opens, so that a scrolled signal coming from the new list passes the
    // level test in montaPagina's handler.
    m_nivel = nivel;
    AbreNivel(nivel);
    if (nivel == Destino)
        BotoesDestino();
    else if (nivel == Vigencia)
        BotoesVigencia();
    else
        BotoesPeso();
    Niveis->setCurrentIndex(nivel);
    // Called directly as well as from the scrolled signal, because an empty list also has to blank
    // the edits.
    preencheCampos(nivel);
    const std::array<QPushButton*, 3> botoes{BtnDestino, BtnVigencia, BtnPeso};
    for (int i = 0; i < 3; ++i)
        botoes[i]->setStyleSheet(i == nivel ? QStringLiteral("color: maroon") : QStringLiteral("color: black"));
    BtnDestino->setEnabled(true);
    BtnVigencia->setEnabled(true);
    // From the cities there is no direct way to the weights: the validity is picked up from the
    // current row of the middle level, so the user has to pass through it.
    BtnPeso->setEnabled(nivel != Destino);
    // Shows the validity that the weight bands belong to, as GuardaChaves left it a few steps
    // earlier.
    EdtVigenciaPeso->setText(VigenciaGuardada);
}

// Switches between browsing and editing the current level. It reads Acao, m_nivel and Agente, so
// callers set or clear Acao first.
void TFCadTarComissaoTransp::editando(bool sim)
{
    // During an edit all five are off, which keeps the level and the agent fixed until Gravar or
    // Cancelar. While browsing, the agent search and Sair are on even without an agent; the
    // navigation buttons need one, and BtnPeso also needs a level other than Destino.
    for (QWidget* w : std::initializer_list<QWidget*>{BtnDestino, BtnVigencia, BtnPeso, SB_PesqAgente, BtnSair})
        w->setEnabled(!sim && (w != BtnPeso || m_nivel != Destino) && (w == SB_PesqAgente || w == BtnSair || !Agente.isEmpty()));
    Paginas[m_nivel].grade->setEnabled(!sim || m_nivel == Peso);
    // City and validity are keys, so they can be typed during an insert and stay locked during a
    // change.
    EdtCidade->setEnabled(sim && m_nivel == Destino && Acao == QLatin1String("I"));
    SB_PesqCidade->setEnabled(sim && m_nivel == Destino);
    EdtVigencia->setReadOnly(!(sim && m_nivel == Vigencia && Acao == QLatin1String("I")));
    for (QLineEdit* e : {EdtAdValorem, EdtValorServico, EdtLimitePeso, EdtExcedServico, EdtDesconto, EdtPesoDe, EdtPesoAte, EdtValor})
        e->setReadOnly(!sim);
    CbValorFixo->setEnabled(sim);
    // There is no opposite branch: after editando(false) the caller restores the page buttons
    // through botoesDoNivel.
    if (sim) {
        Pagina& p = Paginas[m_nivel];
        DesabilitaBotoes({p.incluir, p.alterar, p.excluir});
        p.gravar->setEnabled(true);
        p.cancelar->setEnabled(true);
    }
}

// Starts an insert at the current level by preparing the edits; nothing reaches the database
// before GravarClick.
void TFCadTarComissaoTransp::IncluirClick()
{
    // Set before editando, which unlocks the key fields for "I", and before the edits change, so
    // that the scrolled handler leaves them alone.
    Acao = QStringLiteral("I");
    if (m_nivel == Destino) {
        // The code is dropped along with the text; otherwise the city of the last visited row
        // could satisfy the check in GravarClick.
        EdtCidade->clear();
        Cidade.clear();
        DescricaoCidade.clear();
        EstadoCidade.clear();
    } else if (m_nivel == Vigencia) {
        EdtVigencia->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        for (QLineEdit* e : {EdtAdValorem, EdtValorServico, EdtLimitePeso, EdtExcedServico, EdtDesconto})
            e->setText(QStringLiteral("0"));
    } else {
        for (QLineEdit* e : {EdtPesoDe, EdtPesoAte, EdtValor})
            e->clear();
        // Index 1 is NÃO, the same default that preencheCampos shows when there is no row.
        CbValorFixo->setCurrentIndex(1);
    }
    editando(true);
    (m_nivel == Destino ? EdtCidade : m_nivel == Vigencia ? EdtVigencia : EdtPesoDe)->setFocus();
}

// Starts a change of the current row, and does nothing when there is no row to change.
void TFCadTarComissaoTransp::AlterarClick()
{
    if (!Paginas[m_nivel].lista->isActive() || Paginas[m_nivel].lista->isEmpty())
        return;
    Acao = QStringLiteral("A");
    if (m_nivel == Destino) {
        // The user may have moved in the grid since GuardaChaves last ran, so the code and state
        // are taken from the row now on display; GravarClick sends these strings, not the row's
        // fields.
        korv::db::Dataset* d = Paginas[Destino].lista;
        Cidade = d->fieldByName(QStringLiteral("COD_CIDADE")).asString();
        EstadoCidade = d->fieldByName(QStringLiteral("SIG_ESTADO")).asString();
    }
    editando(true);
}

// Drops the edit by reading the list again and refilling the edits from it. Acao is cleared first
// because editando tests it and the scrolled handler stays silent while it is set.
void TFCadTarComissaoTransp::CancelarClick()
{
    Acao.clear();
    editando(false);
    AbreNivel(m_nivel);
    preencheCampos(m_nivel);
    // The parent is known to exist here, since the edit could not have started with the buttons
    // off.
    botoesDoNivel(m_nivel, true);
}

// Resolves the typed name to code, official description and state. Returns true when there is
// nothing to check: no edit in progress, another level, or a blank name, which also clears the
// code.
bool TFCadTarComissaoTransp::ConfereCidade()
{
    if (Acao.isEmpty() || m_nivel != Destino)
        return true;
    const QString nome = EdtCidade->text().trimmed();
    if (nome.isEmpty()) {
        Cidade.clear();
        return true;
    }
    // Both sides go through the same normalising function, so they are compared in the same form.
    // If several cities share a name, the lowest code is taken.
    QueryPtr cidade = ExecutaSql(QStringLiteral("select codigo, descricao, sig_estado from dbo.cidade "
                                                " where dbo.normaliza(descricao) = dbo.normaliza(:nome) order by codigo limit 1"),
                                 {nome});
    if (cidade->isEmpty()) {
        MensagemSistema(this, QStringLiteral("Descrição da Cidade não Existe."), MB_ICONWARNING);
        Cidade.clear();
        EdtCidade->clear();
        EdtCidade->setFocus();
        return false;
    }
    Cidade = cidade->fieldByName(QStringLiteral("CODIGO")).asString();
    DescricaoCidade = cidade->fieldByName(QStringLiteral("DESCRICAO")).asString();
    EstadoCidade = cidade->fieldByName(QStringLiteral("SIG_ESTADO")).asString();
    EdtCidade->setText(DescricaoCidade);
    return true;
}

// Takes code, name and state from the search. A search closed without a choice empties all three,
// so no old code is left beside a blank name.
void TFCadTarComissaoTransp::CidadeClick()
{
    const QString codigo = AbrePesquisa(QStringLiteral("TFPesqSimplesCidade")).trimmed();
    Cidade = codigo;
    EdtCidade->setText(codigo.isEmpty() ? QString() : RetornoPesquisa2.trimmed());
    EstadoCidade = codigo.isEmpty() ? QString() : RetornoPesquisa3.trimmed();
}

// Validates, calls the level's stored function with Acao as the operation, then returns to
// browsing. An exception on the way skips the final steps, so the edit stays open.
void TFCadTarComissaoTransp::GravarClick()
{
    if (m_nivel == Destino) {
        // Text and code are both tested: a name that was typed but not resolved leaves the code
        // empty.
        if (EdtCidade->text().trimmed().isEmpty() || Cidade.isEmpty())
            obrigatorio();
        QueryPtr r = ExecutaSql(QStringLiteral("select * from dbo.stored_iae_tarcomistransp_destino(:t, :a, :c, :d, :e, null, null)"),
                                {Acao, Agente, Cidade.toInt(), EdtCidade->text().trimmed().left(50), EstadoCidade});
    } else if (m_nivel == Vigencia) {
        // A half-filled mask or an impossible day such as 31/02/2024 gives an invalid date and is
        // treated as a missing required field.
        const QDate vigencia = QDate::fromString(EdtVigencia->text(), QStringLiteral("dd/MM/yyyy"));
        if (!vigencia.isValid())
            obrigatorio();
        // An invalid QTime beside a valid date makes QDateTime use midnight, so the validity is
        // sent as a date at 00:00.
        QueryPtr r = ExecutaSql(
            QStringLiteral("select * from dbo.stored_iae_tarcomistransp_vigencia(:t, :a, :c, :v, :av, :vs, :l, :ex, :d, null, null, null)"),
            {Acao, Agente, Cidade.toInt(), QDateTime(vigencia, QTime()), numero(EdtAdValorem), numero(EdtValorServico),
             EdtLimitePeso->text().trimmed().toInt(), numero(EdtExcedServico), numero(EdtDesconto)});
        // Remembered so that AbreNivel, further down, places the list on the row just saved.
        VigenciaGuardada = vigencia.toString(QStringLiteral("dd/MM/yyyy"));
    } else {
        if (EdtPesoDe->text().trimmed().isEmpty() || EdtPesoAte->text().trimmed().isEmpty())
            obrigatorio();
        korv::db::Dataset* d = Paginas[Peso].lista;
        // A new band has no number yet and sends null; a change sends the number of the current
        // row.
        const QVariant sequencia = Acao == QLatin1String("I") || d->isEmpty()
                                       ? QVariant()
                                       : QVariant(d->fieldByName(QStringLiteral("SEQUENCIA")).asInteger());
        QueryPtr r = ExecutaSql(
            QStringLiteral("select retornaseqpeso from dbo.stored_iae_tarcomistransp_peso(:t, :a, :c, :v, :s, :de, :ate, :vl, :f, "
                           "null, null, null, null)"),
            {Acao, Agente, Cidade.toInt(), QDateTime(QDate::fromString(VigenciaGuardada, QStringLiteral("dd/MM/yyyy")), QTime()),
             sequencia, numero(EdtPesoDe), numero(EdtPesoAte), numero(EdtValor), kValoresFixo[CbValorFixo->currentIndex()]});
        // The function answers with the band's number, which lets AbreNivel find a new row whose
        // number was unknown until now.
        PesoGuardado = r->fieldByName(QStringLiteral("RETORNASEQPESO")).asString();
    }
    // Acao has to be empty before the list reopens, or the scrolled handler would ignore it.
    Acao.clear();
    editando(false);
    AbreNivel(m_nivel);
    preencheCampos(m_nivel);
    botoesDoNivel(m_nivel, true);
    // Ready for the next entry; the test avoids giving focus to a button that the user's rights
    // left disabled.
    if (Paginas[m_nivel].incluir->isEnabled())
        Paginas[m_nivel].incluir->setFocus();
}

// Deletes the current row after confirmation. The row's own key comes from the list and the parent
// keys from the remembered strings; 'E' stands where GravarClick passes Acao, and the value
// columns just get fillers.
void TFCadTarComissaoTransp::ExcluirClick()
{
    korv::db::Dataset* d = Paginas[m_nivel].lista;
    if (!d->isActive() || d->isEmpty())
        return;
    if (MensagemSistema(this, QStringLiteral("- Confirma exclusão"), MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    const QDateTime vigencia(QDate::fromString(VigenciaGuardada, QStringLiteral("dd/MM/yyyy")), QTime());
    if (m_nivel == Destino)
        ExecutaSql(QStringLiteral("select * from dbo.stored_iae_tarcomistransp_destino('E', :a, :c, :d, :e, null, null)"),
                   {Agente, d->fieldByName(QStringLiteral("COD_CIDADE")).asInteger(),
                    d->fieldByName(QStringLiteral("DESCRICAO")).asString(), d->fieldByName(QStringLiteral("SIG_ESTADO")).asString()});
    else if (m_nivel == Vigencia)
        ExecutaSql(QStringLiteral("select * from dbo.stored_iae_tarcomistransp_vigencia('E', :a, :c, :v, 0, 0, 0, 0, 0, null, null, null)"),
                   {Agente, Cidade.toInt(), d->fieldByName(QStringLiteral("VIGENCIA")).value()});
    else
        ExecutaSql(QStringLiteral("select * from dbo.stored_iae_tarcomistransp_peso('E', :a, :c, :v, :s, 0, 0, 0, 'N', "
                                  "null, null, null, null)"),
                   {Agente, Cidade.toInt(), vigencia, d->fieldByName(QStringLiteral("SEQUENCIA")).asInteger()});
    // Read again so that the deleted row leaves the grid and the edits show whichever row is
    // current now, or blanks.
    AbreNivel(m_nivel);
    preencheCampos(m_nivel);
    botoesDoNivel(m_nivel, true);
}

// Clears the shared search results, because the agent and city searches opened here leave their
// values in them and the caller would otherwise find those.
void TFCadTarComissaoTransp::SairClick()
{
    RetornoPesquisa1.clear();
    RetornoPesquisa2.clear();
    RetornoPesquisa3.clear();
    for (Pagina& p : Paginas)
        p.lista->close();
    accept();
}
