/*
 * Runs a client group's tariff as five nested lists, model, origin, destination, validity and
 * weight band, with a sixth tab for the change log. A ModoTarifaCliente describes tables, fields
 * and texts, so one class serves several tariffs. The chosen rows form m_caminho, the path that
 * supplies query parameters, page headers and procedure keys. BitClick moves between levels: it
 * takes the selection of the open list into the path, closes the lists and opens the wanted one.
 * Saves and deletions run the level's stored procedure, then update the path and reopen the list.
 * AtualizaEstado derives the controls' availability from all this.
 */
#include "tariffs/UCadTarifaCliente.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UFuncoesTabelaSimples.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UParametrosStored.h"
#include "forms/UFuncoesTela.h"
#include "forms/ULogAlteracao.h"
#include "forms/ULogAlteracaoTarifas.h"
#include "platform/db/Dataset.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DataSource.h"
#include "tariffs/UDataComEsc.h"
#include "tariffs/UTarifaComum.h"

using korv::db::Dataset;
using korv::db::DatasetState;

namespace {


// Unaccented because these also form object names such as Qry_Vigencia; the accented captions are
// in kLegendasBotao.
const std::array<QString, 5> kNomesNivel = {QStringLiteral("Modelo"), QStringLiteral("Origem"),
                                            QStringLiteral("Destino"), QStringLiteral("Vigencia"),
                                            QStringLiteral("Peso")};
// One more than the levels: the sixth button opens the log.
const std::array<QString, 6> kLegendasBotao = {QStringLiteral("Modelo"),  QStringLiteral("Origem"),
                                               QStringLiteral("Destino"), QStringLiteral("Vigência"),
                                               QStringLiteral("Peso"),    QStringLiteral("Log-Alterações")};

// The columns that key a level's rows below the group, in path order.
const std::array<QString, 6> kChavesCaminho = {QStringLiteral("sig_grupocliente"), QStringLiteral("seq_modelo"),
                                               QStringLiteral("sig_origem"),       QStringLiteral("sig_destino"),
                                               QStringLiteral("vigencia"),         QStringLiteral("localizacao")};

// The field of a level's row that the path keeps.
QString campoDoNivel(int n)
{
    // The default is the weight band, which like the model is identified by a sequence number.
    switch (n) {
        case NivelModelo: return QStringLiteral("SEQUENCIA");
        case NivelOrigem: return QStringLiteral("SIG_ORIGEM");
        case NivelDestino: return QStringLiteral("SIG_DESTINO");
        case NivelVigencia: return QStringLiteral("VIGENCIA");
        default: return QStringLiteral("SEQUENCIA");
    }
}

QVariant textoOuNulo(const QString& texto)
{
    // An unset part of the path must reach the query as null: a comparison with null is never true
    // in SQL, so an incomplete path finds no rows.
    return texto.isEmpty() ? QVariant() : QVariant(texto);
}

QVariant dataOuNula(const QString& texto)
{
    // Empty or malformed text gives an invalid date and so a null parameter. The text must be in
    // kFormatoData, the format in which the path keeps its validity.
    const QDate data = QDate::fromString(texto, kFormatoData);
    return data.isValid() ? QVariant(data) : QVariant();
}

// Makes a read-only header box that Tab skips. A width of 0 leaves it free to grow.
QLineEdit* criaCabecalho(QWidget* pai, const QString& nome, int largura)
{
    auto* edit = new QLineEdit(pai);
    edit->setObjectName(nome);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setStyleSheet(QStringLiteral("color: navy"));
    if (largura > 0)
        edit->setMaximumWidth(largura);
    return edit;
}

}  // namespace

korv::ui::GridColumn ColunaTarifa(const QString& campo, const QString& titulo, int largura)
{
    return {.fieldName = campo, .title = titulo, .width = largura};
}

CampoTela CampoValor(const QString& campo, const QString& rotulo, const QString& nome)
{
    return {.campo = campo, .rotulo = rotulo, .tipo = TipoCampo::Numero, .nome = nome, .largura = 10};
}

// Builds the five levels shared by the tariffs from a table prefix: "taraerea" gives
// dbo.taraereamod with STORED_IAE_TARAEREAMOD for the model, and names in the schema tarifario,
// such as tarifario.taraereaorigem, for the levels below. The array is returned by value, so a
// mode can alter its own copy. Index 0 is level 1, in path order.
std::array<NivelTarifaConfig, 5> NiveisTarifaPadrao(const QString& prefixo)
{
    std::array<NivelTarifaConfig, 5> niveis;
    auto& modelo = niveis[0];
    modelo.tabela = QStringLiteral("dbo.%1mod").arg(prefixo);
    modelo.ordem = QStringLiteral("sequencia");
    modelo.procedimento = QStringLiteral("STORED_IAE_%1MOD").arg(prefixo.toUpper());
    modelo.lista = {ColunaTarifa("SEQUENCIA", "Modelo", 60), ColunaTarifa("DESCRICAO_MODELO", "Descrição", 320),
                    ColunaTarifa("PADRAO_CUBAGEM", "Pad. Cubagem", 90)};
    modelo.campos = {
        {{.campo = "DESCRICAO_MODELO", .rotulo = "Descrição", .obrigatorio = true, .nome = "DbEdt_Descricao",
          .colunas = 3},
         {.campo = "PADRAO_CUBAGEM", .rotulo = "Pad. Cub.", .obrigatorio = true, .nome = "DbEdt_PadraoCubagem",
          .largura = 5}},
        {{.campo = "PESO_REAL", .rotulo = "Utilizar Peso Real como Peso Taxado", .tipo = TipoCampo::Marca,
          .nome = "ckPesoReal", .marcado = "S", .desmarcado = "N"},
         {.campo = "PESO_REAL_INVERSO", .rotulo = "Aplicar Trecho Inverso", .tipo = TipoCampo::Marca,
          .nome = "ckInverso", .marcado = "S", .desmarcado = "N"}},
        {{.campo = "ARREDONDA_VOLUME", .rotulo = "Arredonda Volume", .tipo = TipoCampo::Marca,
          .nome = "DBCk_ArredondaVolume"},
         {.campo = "APLICA_QTPECAS", .rotulo = "Utilizar Qtde Peças", .tipo = TipoCampo::Marca,
          .nome = "DBCk_AplicaQtPecas"}},
    };
    // "Sim" means the model is switched off and stores "S"; abreNivel's filter keeps the rows
    // holding "N".
    modelo.escolhas = {{"DESATIVAR", "Desativar Tabela", "RG_Desativar", {"Sim", "Não"}, {"S", "N"}}};
    // Written into each new row by novoRegistro.
    modelo.padroes = {{"DESATIVAR", "N"},       {"APLICA_QTPECAS", false}, {"ARREDONDA_VOLUME", true},
                      {"PESO_REAL", "N"},       {"PESO_REAL_INVERSO", "N"}};

    auto& origem = niveis[1];
    origem.tabela = QStringLiteral("tarifario.%1origem").arg(prefixo);
    origem.ordem = QStringLiteral("sig_origem");
    origem.procedimento = QStringLiteral("STORED_IAE_%1ORIGEM").arg(prefixo.toUpper());
    origem.lista = {ColunaTarifa("SIG_ORIGEM", "Origem", 90)};
    // No existence check is declared with the field; confereCodigoAoSair does it when the field is
    // left, and the same holds for the destination.
    origem.campos = {{{.campo = "SIG_ORIGEM", .rotulo = "Origem", .obrigatorio = true, .nome = "DbEdt_Origem",
                       .largura = 5, .pesquisa = "TFPesqSimplesSiglaAerea", .cadastro = "TFCadSiglaAerea"}}};

    auto& destino = niveis[2];
    destino.tabela = QStringLiteral("tarifario.%1destino").arg(prefixo);
    destino.ordem = QStringLiteral("sig_destino");
    destino.procedimento = QStringLiteral("STORED_IAE_%1DESTINO").arg(prefixo.toUpper());
    destino.lista = {ColunaTarifa("SIG_DESTINO", "Destino", 90)};
    destino.campos = {{{.campo = "SIG_DESTINO", .rotulo = "Destino", .obrigatorio = true, .nome = "DbEdt_Destino",
                        .largura = 5, .pesquisa = "TFPesqSimplesSiglaAerea", .cadastro = "TFCadSiglaAerea"}}};

    auto& vigencia = niveis[3];
    vigencia.tabela = QStringLiteral("tarifario.%1vigencia").arg(prefixo);
    vigencia.ordem = QStringLiteral("vigencia");
    vigencia.procedimento = QStringLiteral("STORED_IAE_%1VIGENCIA").arg(prefixo.toUpper());
    vigencia.lista = {ColunaTarifa("VIGENCIA", "Vigência", 90),       ColunaTarifa("EXCED_KILO", "Exced. Kilo"),
                      ColunaTarifa("TAXA_MIN_FAIXA", "Taxa Min."),    ColunaTarifa("DESC_FAIXA", "Desc. Min."),
                      ColunaTarifa("DESC_ADVALOREM", "Desc. Adv."),   ColunaTarifa("DESC_TOTAL", "Desc. Total")};
    vigencia.campos = {
        {{.campo = "VIGENCIA", .rotulo = "Vigência", .tipo = TipoCampo::Data, .obrigatorio = true,
          .nome = "DbEdt_Vigencia", .largura = 11},
         CampoValor("EXCED_KILO", "Exced. Kilo", "DbEdt_ExcedKilo"),
         CampoValor("TAXA_MIN_FAIXA", "Taxa Min", "DbEdt_TaxaMinFaixa"),
         CampoValor("DESC_FAIXA", "Desc. Min.", "DbEdt_DescFaixa")},
        {CampoValor("DESC_ADVALOREM", "Desc. Adv.", "DbEdt_DescAdvalorem"),
         CampoValor("DESC_TOTAL", "Desc. Total", "DbEdt_DescTotal"),
         CampoValor("PERC_ACRESCIMO", "% Acrésc.", "DbEdt_PercAcrescimo"),
         {.campo = "PADRAO_CUBAGEM", .rotulo = "Pad.Cub.", .nome = "DbEdt_PadraoCubagemVigencia", .largura = 5}},
        {{.campo = "DESATIVAR", .rotulo = "Desativa Vigência", .tipo = TipoCampo::Marca,
          .nome = "DBCk_DesativarVigencia"}},
    };
    // DESATIVAR is a boolean at this level, not the "S" or "N" of the model.
    vigencia.padroes = {{"EXCED_KILO", 0}, {"TAXA_MIN_FAIXA", 0}, {"DESC_FAIXA", 0},
                        {"DESC_ADVALOREM", 0}, {"DESC_TOTAL", 0}, {"DESATIVAR", false}};

    auto& peso = niveis[4];
    peso.tabela = QStringLiteral("tarifario.%1peso").arg(prefixo);
    peso.ordem = QStringLiteral("sequencia");
    peso.procedimento = QStringLiteral("STORED_IAE_%1PESO").arg(prefixo.toUpper());
    peso.lista = {ColunaTarifa("PESO_DE", "Peso de"),          ColunaTarifa("PESO_ATE", "Peso Até"),
                  ColunaTarifa("VALOR", "Valor"),              ColunaTarifa("DESCONTO", "Desconto"),
                  ColunaTarifa("TARIFA_ADICIONAL", "Tx.Adic."), ColunaTarifa("TAXA_MINIMA", "Tx.Mín."),
                  {.fieldName = "VALOR_FIXO", .title = "Fixo", .width = 50, .alignment = Qt::AlignCenter}};
    peso.campos = {
        {{.campo = "PESO_DE", .rotulo = "Peso de", .tipo = TipoCampo::Numero, .obrigatorio = true,
          .nome = "DbEdt_PesoDe", .largura = 10},
         {.campo = "PESO_ATE", .rotulo = "Peso Ate", .tipo = TipoCampo::Numero, .obrigatorio = true,
          .nome = "DbEdt_PesoAte", .largura = 10},
         CampoValor("VALOR", "Valor", "DbEdt_Valor"), CampoValor("DESCONTO", "Desconto", "DbEdt_Desconto")},
        {CampoValor("TARIFA_ADICIONAL", "Tx.Adicional", "DbEdt_TarifaAdicional"),
         CampoValor("TAXA_MINIMA", "Tx.Mínima", "DbEdt_TaxaMinima")},
    };
    // "EXCED." is stored as "E"; the other two options store their own letter.
    peso.escolhas = {{"VALOR_FIXO", "Valor Fixo", "RG_ValorFixo", {"S", "N", "EXCED."}, {"S", "N", "E"}}};
    peso.padroes = {{"VALOR_FIXO", "N"}};
    return niveis;
}

CampoTela& CampoDoNivel(NivelTarifaConfig& nivel, const QString& campo)
{
    // Returns a reference, so the caller changes the declared field in place. The name must match
    // exactly, case included, and fields nested in a group are not searched.
    for (LinhaCampos& linha : nivel.campos)
        for (CampoTela& declarado : linha)
            if (declarado.campo == campo)
                return declarado;
    // A wrong name throws instead of being ignored, so a mistake in a mode's set-up shows as soon
    // as it is used.
    throw std::logic_error("campo não declarado: " + campo.toStdString());
}

EscolhaTarifa& EscolhaDoNivel(NivelTarifaConfig& nivel, const QString& campo)
{
    // Same contract as CampoDoNivel, for the radio groups.
    for (EscolhaTarifa& escolha : nivel.escolhas)
        if (escolha.campo == campo)
            return escolha;
    throw std::logic_error("escolha não declarada: " + campo.toStdString());
}

// --- One level ------------------------------------------------------------------------------------

struct TFCadTarifaCliente::Nivel {
    // The objects behind these pointers are created with the form or one of its widgets as parent,
    // so this struct does not delete them.
    Dataset* Qry = nullptr;
    korv::ui::DataSource* ds = nullptr;
    korv::ui::DBGrid* Grade = nullptr;
    QWidget* Painel = nullptr;
    TCamposTela* Campos = nullptr;
    korv::db::StoredProc* Stored = nullptr;
    BotoesTela botoes;
    // The same button as botoes.incluir, kept by itself because GravarClick gives it the focus
    // after a save.
    QPushButton* incluir = nullptr;
    // The read-only header boxes of the level's page, by the part of the path they show. A list
    // stays empty when the page has no such box.
    std::vector<QLineEdit*> grupo, descricao, origem, destino, vigencia, localizacao;
};

TFCadTarifaCliente::TFCadTarifaCliente(ModoTarifaCliente modo, QWidget* parent)
    : korv::ui::Form(parent), m_modo(std::move(modo)), m_niveis(5)
{
    // The order is required: the pages bind their controls to the data sources made first,
    // conectaSaidas looks up edits that the pages created, and AtualizaEstado touches nearly every
    // control, so it comes last.
    montaDatasets();
    montaTela();
    conectaSaidas();
    RedirecionaConexaoTarifario(this);
    setKeyPreview(true);
    setKeyFilter(FiltraTecla);
    MantemNoTopo(this);
    AtualizaEstado();
}

// Defined here because destroying the vector of Nivel needs the complete struct, which this file
// defines.
TFCadTarifaCliente::~TFCadTarifaCliente() = default;

TFCadTarifaCliente::Nivel& TFCadTarifaCliente::nivel(int n)
{
    // Levels count from 1 and the vector from 0. There is no range check, so n must lie between
    // NivelModelo and NivelPeso.
    return m_niveis[std::size_t(n - 1)];
}

const TFCadTarifaCliente::Nivel& TFCadTarifaCliente::nivel(int n) const
{
    return m_niveis[std::size_t(n - 1)];
}

korv::db::Dataset* TFCadTarifaCliente::Qry(int n) const { return nivel(n).Qry; }
korv::ui::DataSource* TFCadTarifaCliente::Ds(int n) const { return nivel(n).ds; }
korv::ui::DBGrid* TFCadTarifaCliente::Grade(int n) const { return nivel(n).Grade; }
TCamposTela* TFCadTarifaCliente::Campos(int n) const { return nivel(n).Campos; }
QWidget* TFCadTarifaCliente::Controle(int n, const QString& campo) const { return nivel(n).Campos->controle(campo); }

// --- Layout ---------------------------------------------------------------------------------------

void TFCadTarifaCliente::montaDatasets()
{
    // Creates the group's query and, for each level, a query, a data source and the procedure that
    // saves its rows. Nothing is opened here; the parameters come later from the path.
    Qry_GrupoCliente = new Dataset(FDMDataBase->ADODatabase,
                                   QStringLiteral("select * from dbo.grupocliente where sigla = :sigla order by sigla"),
                                   this);
    Qry_GrupoCliente->setObjectName(QStringLiteral("Qry_GrupoCliente"));
    m_dsGrupo = new korv::ui::DataSource(Qry_GrupoCliente, this);

    for (int n = NivelModelo; n <= NivelPeso; ++n) {
        const NivelTarifaConfig& config = m_modo.niveis[std::size_t(n - 1)];
        QStringList condicoes;
        // A level is filtered by the keys above it, and their number equals n: the destination (3)
        // uses group, model and origin. The band has one more, the location, in modes that use it.
        // parametrosDoNivel must supply values in the same number and order.
        const int chaves = n + (n == NivelPeso && m_modo.localizacao ? 1 : 0);
        for (int k = 0; k < chaves; ++k)
            condicoes << QStringLiteral("%1 = :%1").arg(kChavesCaminho[std::size_t(k)]);
        Nivel& nivel = this->nivel(n);
        nivel.Qry = new Dataset(FDMDataBase->ADODatabase,
                                QStringLiteral("select %1 from %2 where %3 order by %4")
                                    .arg(config.colunas, config.tabela, condicoes.join(QStringLiteral(" and ")),
                                         config.ordem),
                                this);
        nivel.Qry->setObjectName(QStringLiteral("Qry_") + kNomesNivel[std::size_t(n - 1)]);
        nivel.ds = new korv::ui::DataSource(nivel.Qry, this);
        nivel.ds->setObjectName(QStringLiteral("ds_") + kNomesNivel[std::size_t(n - 1)]);
        // Typing in a control does not start an edit by itself; a row is changed only after
        // Incluir or Alterar has set m_acao, which GravarClick passes on.
        nivel.ds->setAutoEdit(false);
        nivel.Stored = new korv::db::StoredProc(FDMDataBase->ADODatabase, config.procedimento, this);
        nivel.Stored->setObjectName(QStringLiteral("STORED_IAE_") + kNomesNivel[std::size_t(n - 1)]);
        // Any change of state or of rows re-evaluates the buttons, so handlers need not track
        // which list caused it.
        for (auto sinal : {&korv::ui::DataSource::stateChanged, &korv::ui::DataSource::rowsChanged})
            connect(nivel.ds, sinal, this, &TFCadTarifaCliente::AtualizaEstado);
    }
}

void TFCadTarifaCliente::montaTela()
{
    setObjectName(m_modo.classe);
    setWindowTitle(m_modo.titulo);
    resize(860, 600);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(montaCabecalho());
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // Level n sits at tab index n - 1, which leaves index 5 for the log. BitClick and
    // PageControlChange depend on these positions.
    for (int n = NivelModelo; n <= NivelPeso; ++n)
        PageControl->addTab(montaPagina(n), QString::number(n));
    auto* paginaLog = new QWidget(PageControl);
    paginaLog->setObjectName(QStringLiteral("TabSheet6"));
    new QVBoxLayout(paginaLog);
    PageControl->addTab(paginaLog, QStringLiteral("6"));
    connect(PageControl, &QTabWidget::currentChanged, this,
            [this](int indice) { ExecutaAcao(this, [this, indice] { PageControlChange(indice); }); });
    layout->addWidget(PageControl, 1);
}

// The group (its lookup, sigla and description), the level buttons, the name of the current
// level and Sair.
QWidget* TFCadTarifaCliente::montaCabecalho()
{
    auto* cabecalho = new QWidget(this);
    auto* layout = new QVBoxLayout(cabecalho);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* linhaGrupo = new QHBoxLayout;
    linhaGrupo->addWidget(CriaRotulo(cabecalho, QStringLiteral("Lbl_Grupo"), QStringLiteral("Grupo Cliente")));
    korv::ui::DBEdit* sigla = CriaDBEdit(cabecalho, m_dsGrupo, QStringLiteral("Edt_SiglaGrupo"), QStringLiteral("SIGLA"));
    sigla->setReadOnlyField(true);
    sigla->setMaximumWidth(60);
    m_siglaGrupo = sigla;
    korv::ui::DBEdit* descricao =
        CriaDBEdit(cabecalho, m_dsGrupo, QStringLiteral("Edt_DescricaoGrupo"), QStringLiteral("DESCRICAO"));
    descricao->setReadOnlyField(true);
    m_descricaoGrupo = descricao;
    SB_PesqGrupoCliente =
        CriaBotaoPesquisa(cabecalho, QStringLiteral("SB_PesqGrupoCliente"), QStringLiteral("Pesquisa Grupo Cliente"));
    AoClicar(SB_PesqGrupoCliente, this, [this] { SB_PesqGrupoClienteClick(); });
    linhaGrupo->addWidget(m_siglaGrupo);
    linhaGrupo->addWidget(SB_PesqGrupoCliente);
    linhaGrupo->addWidget(m_descricaoGrupo, 1);
    Panel1 = new QLabel(cabecalho);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setMinimumWidth(90);
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setFrameShape(QFrame::Panel);
    linhaGrupo->addWidget(Panel1);
    Sair = new QPushButton(QStringLiteral("Sair"), cabecalho);
    Sair->setObjectName(QStringLiteral("Sair"));
    AoClicar(Sair, this, [this] { SairClick(); });
    linhaGrupo->addWidget(Sair);
    layout->addLayout(linhaGrupo);

    auto* linhaBotoes = new QHBoxLayout;
    // Five level buttons and the log. The array starts at 0, while the object names and the
    // argument of BitClick start at 1.
    for (int i = 0; i < 6; ++i) {
        auto* botao = new QPushButton(kLegendasBotao[std::size_t(i)], cabecalho);
        botao->setObjectName(QStringLiteral("Bit%1").arg(i + 1));
        // A copy made in the loop body, which the click handler captures by value.
        const int n = i + 1;
        AoClicar(botao, this, [this, n] { BitClick(n); });
        linhaBotoes->addWidget(botao);
        Bit[std::size_t(i)] = botao;
    }
    linhaBotoes->addStretch(1);
    layout->addLayout(linhaBotoes);
    return cabecalho;
}

QWidget* TFCadTarifaCliente::montaPagina(int n)
{
    Nivel& nivel = this->nivel(n);
    const NivelTarifaConfig& config = m_modo.niveis[std::size_t(n - 1)];
    auto* pagina = new QWidget(this);
    pagina->setObjectName(QStringLiteral("TabSheet%1").arg(n));
    auto* layout = new QVBoxLayout(pagina);

    // The path above the level, read-only.
    auto* cabecalhos = new QHBoxLayout;
    // Adds a caption and a header box to the page and records the box in the list that
    // mostraCabecalhos later fills. A box without a fixed width also takes the spare space of the
    // row.
    auto adiciona = [&](std::vector<QLineEdit*>& lista, const QString& nome, const QString& rotulo, int largura) {
        cabecalhos->addWidget(CriaRotulo(pagina, QStringLiteral("Lbl_") + nome, rotulo));
        QLineEdit* edit = criaCabecalho(pagina, nome, largura);
        cabecalhos->addWidget(edit, largura > 0 ? 0 : 1);
        lista.push_back(edit);
    };
    adiciona(nivel.grupo, QStringLiteral("Edt_Grupo%1").arg(n), QStringLiteral("Grupo"), 60);
    // Each kind of box is numbered from the first page that shows it: the origin page (2) has
    // Edt_Desc1 and the destination page (3) has Edt_Desc2 and Edt_Origem1.
    if (n >= NivelOrigem)
        adiciona(nivel.descricao, QStringLiteral("Edt_Desc%1").arg(n - 1), QStringLiteral("Modelo"), 0);
    if (n >= NivelDestino)
        adiciona(nivel.origem, QStringLiteral("Edt_Origem%1").arg(n - 2), QStringLiteral("Origem"), 60);
    if (n >= NivelVigencia)
        adiciona(nivel.destino, QStringLiteral("Edt_Destino%1").arg(n - 3), QStringLiteral("Destino"), 60);
    if (n == NivelPeso) {
        adiciona(nivel.vigencia, QStringLiteral("Edt_Vigencia"), QStringLiteral("Vigência"), 90);
        if (m_modo.localizacao)
            adiciona(nivel.localizacao, QStringLiteral("Edt_Localizacao"), QStringLiteral("Loc."), 40);
    }
    layout->addLayout(cabecalhos);

    // Adds itself to the page's layout, so the place of this call puts the bar between the headers
    // and the fields.
    montaBarra(n, pagina);

    nivel.Painel = new QWidget(pagina);
    nivel.Painel->setObjectName(QStringLiteral("Painel%1").arg(n));
    // A copy, because the radio groups are appended to it and it is then moved into TCamposTela;
    // the configuration in m_modo stays as it was and is read again later.
    std::vector<LinhaCampos> linhas = config.campos;
    for (const EscolhaTarifa& escolha : config.escolhas) {
        // Radio groups are built here and handed over ready-made, each in a line of its own below
        // the declared fields.
        auto* grupo = new korv::ui::DBRadioGroup(QString(), nivel.Painel);
        grupo->setObjectName(escolha.nome);
        grupo->setItems(escolha.itens, escolha.valores);
        grupo->bind(nivel.ds, escolha.campo);
        linhas.push_back({{.campo = escolha.campo, .rotulo = escolha.rotulo, .nome = escolha.nome, .pronto = grupo}});
    }
    nivel.Campos = new TCamposTela(this, nivel.ds, nivel.Painel, std::move(linhas));
    if (n == NivelVigencia)
        EscLimpaData(nivel.Campos->controle(QStringLiteral("VIGENCIA")), *nivel.Qry, QStringLiteral("VIGENCIA"));
    MontaExtras(n, nivel.Painel);
    layout->addWidget(nivel.Painel);

    if (n == NivelModelo) {
        ckAtivas = new QCheckBox(QStringLiteral("Exibir Apenas Ativas"), pagina);
        ckAtivas->setObjectName(QStringLiteral("ckAtivas"));
        // Starts checked, so the first list of models leaves out the deactivated ones.
        ckAtivas->setChecked(true);
        // clicked comes from the user alone, so setting the box in code does not run the handler.
        connect(ckAtivas, &QCheckBox::clicked, this, [this] { ExecutaAcao(this, [this] { ckAtivasClick(); }); });
        SB_CADPesoRealExcecoes = CriaBotaoPesquisa(pagina, QStringLiteral("SB_CADPesoRealExcecoes"),
                                                   QStringLiteral("Peso Real X Peso Taxado - Exceções"));
        AoClicar(SB_CADPesoRealExcecoes, this, [this] { SB_CADPesoRealExcecoesClick(); });
        auto* linha = new QHBoxLayout;
        linha->addWidget(ckAtivas);
        linha->addWidget(SB_CADPesoRealExcecoes);
        linha->addStretch(1);
        layout->addLayout(linha);
    }

    nivel.Grade = CriaGradeLista(pagina, QStringLiteral("DBGrid%1").arg(n), nivel.ds, config.lista);
    layout->addWidget(nivel.Grade, 1);
    return pagina;
}

// Incluir, Alterar, Excluir, Gravar, Cancelar of a level; the validity level adds "Excluir
// Tudo", the route-only deactivation and the validity types.
void TFCadTarifaCliente::montaBarra(int n, QWidget* pagina)
{
    Nivel& nivel = this->nivel(n);
    auto* barra = new QToolBar(pagina);
    barra->setObjectName(QStringLiteral("ToolBar%1").arg(n));
    // Each button calls one of the shared handlers with its level number, so one set of methods
    // serves the five bars. The object name joins caption and level, as in "Gravar3".
    auto botao = [&](const QString& legenda, void (TFCadTarifaCliente::*handler)(int)) {
        auto* button = new QPushButton(legenda, barra);
        button->setObjectName(legenda + QString::number(n));
        barra->addWidget(button);
        AoClicar(button, this, [this, handler, n] { (this->*handler)(n); });
        return button;
    };
    nivel.incluir = botao(QStringLiteral("Incluir"), &TFCadTarifaCliente::IncluirClick);
    nivel.botoes.incluir = nivel.incluir;
    nivel.botoes.alterar = botao(QStringLiteral("Alterar"), &TFCadTarifaCliente::AlterarClick);
    nivel.botoes.excluir = botao(QStringLiteral("Excluir"), &TFCadTarifaCliente::ExcluirClick);
    nivel.botoes.gravar = botao(QStringLiteral("Gravar"), &TFCadTarifaCliente::GravarClick);
    nivel.botoes.cancelar = botao(QStringLiteral("Cancelar"), &TFCadTarifaCliente::CancelarClick);
    // These three controls exist once, on the validity page, and are members of the form rather
    // than of the level.
    if (n == NivelVigencia) {
        SB_ExcluirTudo = new QToolButton(barra);
        SB_ExcluirTudo->setObjectName(QStringLiteral("SB_ExcluirTudo"));
        SB_ExcluirTudo->setText(QStringLiteral("Excluir Tudo"));
        barra->addWidget(SB_ExcluirTudo);
        AoClicar(SB_ExcluirTudo, this, [this] { SB_ExcluirTudoClick(); });
        ckInativarTrecho = new QCheckBox(QStringLiteral("Desativar apenas vigência do Trecho"), barra);
        ckInativarTrecho->setObjectName(QStringLiteral("ckInativarTrecho"));
        // The fractional tariff takes the route-only mark from its validity's own field.
        ckInativarTrecho->setVisible(!m_modo.localizacao);
        barra->addWidget(ckInativarTrecho);
        SB_VigenciaTipo = new QToolButton(barra);
        SB_VigenciaTipo->setObjectName(QStringLiteral("SB_VigenciaTipo"));
        SB_VigenciaTipo->setText(QStringLiteral("Tipo Vigência"));
        barra->addWidget(SB_VigenciaTipo);
        AoClicar(SB_VigenciaTipo, this, [this] { SB_VigenciaTipoClick(); });
    }
    pagina->layout()->addWidget(barra);
}

// The origin and destination codes are checked when left.
void TFCadTarifaCliente::conectaSaidas()
{
    for (int n : {NivelOrigem, NivelDestino}) {
        if (auto* edit = Campos(n)->edit(campoDoNivel(n)))
            AoSair(edit, this, [this, n] { confereCodigoAoSair(n); });
    }
}

// --- The path and the lists -------------------------------------------------------------------------

int TFCadTarifaCliente::nivelEmEdicao() const
{
    // Returns the level whose row is being inserted or changed, or 0 for none, which no level
    // uses. Other levels are locked during an edit, so the first one found is enough.
    for (int n = NivelModelo; n <= NivelPeso; ++n) {
        if (EmEdicao(*Qry(n)))
            return n;
    }
    return 0;
}

bool TFCadTarifaCliente::paiNoCaminho(int n) const
{
    // A level can open when the part of the path directly above it is set. Testing that single
    // part is enough because assumeSelecoes and esqueceDesde clear the path downwards: a lower
    // part does not outlive the one above it.
    switch (n) {
        case NivelModelo: return !m_caminho.grupo.isEmpty();
        case NivelOrigem: return !m_caminho.modelo.isEmpty();
        case NivelDestino: return !m_caminho.origem.isEmpty();
        case NivelVigencia: return !m_caminho.destino.isEmpty();
        default: return !m_caminho.vigencia.isEmpty();
    }
}

QVariantList TFCadTarifaCliente::parametrosDoNivel(int n) const
{
    // The values follow the order of kChavesCaminho, and the level takes the first ones: the
    // origin list (2) gets group and model. Empty parts go as null, which matches nothing.
    QVariantList valores{m_caminho.grupo, inteiroOuNulo(m_caminho.modelo), textoOuNulo(m_caminho.origem),
                         textoOuNulo(m_caminho.destino), dataOuNula(m_caminho.vigencia),
                         textoOuNulo(m_caminho.localizacao)};
    return valores.mid(0, n + (n == NivelPeso && m_modo.localizacao ? 1 : 0));
}

// The rows chosen in the open list replace the path from their level down.
void TFCadTarifaCliente::assumeSelecoes()
{
    for (int n = NivelModelo; n <= NivelPeso; ++n) {
        Dataset& qry = *Qry(n);
        // Lists that are closed, empty or in edit have no choice to offer, and the path keeps what
        // it had. BitClick leaves one list open at a time, so usually a single level counts here.
        if (!qry.isActive() || qry.isEmpty() || EmEdicao(qry))
            continue;
        // The validity is turned into text in kFormatoData, so it compares with the path and can
        // be read back by dataOuNula.
        const QString valor = n == NivelVigencia ? qry.fieldByName(QStringLiteral("VIGENCIA")).asDate().toString(kFormatoData)
                                                 : CampoAtual(qry, campoDoNivel(n));
        switch (n) {
            case NivelModelo:
                // Another model restarts the path: members not named here become empty. Choosing
                // the same model again keeps the origin and destination below it, so the user
                // returns to the route of before.
                if (valor != m_caminho.modelo)
                    m_caminho = {.grupo = m_caminho.grupo, .modelo = valor};
                // Taken even when the model has not changed, as its description may have.
                m_caminho.descricao = CampoAtual(qry, QStringLiteral("DESCRICAO_MODELO"));
                break;
            case NivelOrigem:
                if (valor != m_caminho.origem) {
                    m_caminho.origem = valor;
                    m_caminho.destino.clear();
                    m_caminho.vigencia.clear();
                    m_caminho.localizacao.clear();
                    m_caminho.faixa.clear();
                }
                break;
            case NivelDestino:
                if (valor != m_caminho.destino) {
                    m_caminho.destino = valor;
                    m_caminho.vigencia.clear();
                    m_caminho.localizacao.clear();
                    m_caminho.faixa.clear();
                }
                break;
            case NivelVigencia: {
                const QString localizacao =
                    m_modo.localizacao ? CampoAtual(qry, QStringLiteral("LOCALIZACAO")) : QString();
                // Where the tariff has locations, date and location identify a validity together:
                // the same date at another location is a different row with its own bands.
                if (valor != m_caminho.vigencia || localizacao != m_caminho.localizacao) {
                    m_caminho.vigencia = valor;
                    m_caminho.localizacao = localizacao;
                    m_caminho.faixa.clear();
                }
                break;
            }
            default:
                m_caminho.faixa = valor;
        }
    }
}

// A deleted row leaves the path, with every row below it.
void TFCadTarifaCliente::esqueceDesde(int n)
{
    // The comparisons cascade: forgetting the destination (3) skips the origin, then clears
    // destination, validity, location and band. Forgetting the model keeps nothing but the group.
    if (n <= NivelModelo) {
        m_caminho = {.grupo = m_caminho.grupo};
        return;
    }
    if (n <= NivelOrigem)
        m_caminho.origem.clear();
    if (n <= NivelDestino)
        m_caminho.destino.clear();
    if (n <= NivelVigencia) {
        m_caminho.vigencia.clear();
        m_caminho.localizacao.clear();
    }
    m_caminho.faixa.clear();
}

void TFCadTarifaCliente::fechaListas()
{
    for (int n = NivelModelo; n <= NivelPeso; ++n) {
        // Pending edits are cancelled before the close, so nothing half typed is left in the
        // dataset.
        CancelaEdicao(*Qry(n));
        Qry(n)->close();
    }
}

void TFCadTarifaCliente::abreNivel(int n)
{
    // Reads the level's rows for the current path. Callers set the path first, as the parameters
    // are taken from it at this point.
    Dataset& qry = *Qry(n);
    CancelaEdicao(qry);
    qry.close();
    qry.setParamValues(parametrosDoNivel(n));
    qry.open();
    if (n == NivelModelo) {
        // The filter works on rows already read, which lets ckAtivasClick switch it without
        // another query. It is set again at each opening from the state of the box.
        qry.setFilter(QStringLiteral("DESATIVAR = 'N'"));
        qry.setFiltered(ckAtivas->isChecked());
    }
}

// Puts the level's list on the row of the path.
void TFCadTarifaCliente::posiciona(int n)
{
    Dataset& qry = *Qry(n);
    switch (n) {
        // The model's and the band's numbers are looked for only when the path has them; after a
        // group is chosen, for instance, there is no model yet.
        case NivelModelo:
            if (!m_caminho.modelo.isEmpty())
                qry.locate(QStringLiteral("SEQUENCIA"), inteiroOuNulo(m_caminho.modelo));
            break;
        case NivelOrigem: qry.locate(QStringLiteral("SIG_ORIGEM"), m_caminho.origem); break;
        case NivelDestino: qry.locate(QStringLiteral("SIG_DESTINO"), m_caminho.destino); break;
        case NivelVigencia:
            // The date alone could stop at another location's row of the same day.
            if (m_modo.localizacao)
                qry.locate(QStringLiteral("VIGENCIA;LOCALIZACAO"),
                           {dataOuNula(m_caminho.vigencia), m_caminho.localizacao});
            else
                qry.locate(QStringLiteral("VIGENCIA"), dataOuNula(m_caminho.vigencia));
            break;
        default:
            if (!m_caminho.faixa.isEmpty())
                qry.locate(QStringLiteral("SEQUENCIA"), inteiroOuNulo(m_caminho.faixa));
    }
}

void TFCadTarifaCliente::mostraCabecalhos()
{
    // Every page is filled, not just the visible one, so the headers are right whichever page
    // comes next.
    for (Nivel& nivel : m_niveis) {
        for (QLineEdit* edit : nivel.grupo)
            edit->setText(m_caminho.grupo);
        for (QLineEdit* edit : nivel.descricao)
            edit->setText(m_caminho.descricao);
        for (QLineEdit* edit : nivel.origem)
            edit->setText(m_caminho.origem);
        for (QLineEdit* edit : nivel.destino)
            edit->setText(m_caminho.destino);
        for (QLineEdit* edit : nivel.vigencia)
            edit->setText(m_caminho.vigencia);
        for (QLineEdit* edit : nivel.localizacao)
            edit->setText(m_caminho.localizacao);
    }
}

// Level buttons, tool bars and fields by the path, the level shown, the rights and the state of
// the lists. While a row is edited nothing leaves its level.
void TFCadTarifaCliente::AtualizaEstado()
{
    // The signals connected in montaDatasets can arrive before the tabs exist.
    if (!PageControl)
        return;
    const int emEdicao = nivelEmEdicao();
    const bool livre = emEdicao == 0;
    for (int i = 0; i < 5; ++i) {
        // m_botoesAte is the highest level the user may go to: with 3, Modelo, Origem and Destino
        // are enabled. With no group loaded it is 0, and no button is enabled or highlighted.
        Bit[std::size_t(i)]->setEnabled(livre && i < m_botoesAte);
        Bit[std::size_t(i)]->setStyleSheet(i + 1 == m_nivelAtual && m_botoesAte > 0 ? QStringLiteral("color: maroon")
                                                                                     : QStringLiteral("color: black"));
    }
    // The log waits until the path has once reached the bands.
    Bit[5]->setEnabled(livre && m_botoesAte >= NivelPeso);
    SB_PesqGrupoCliente->setEnabled(livre);
    Sair->setEnabled(livre);

    for (int n = NivelModelo; n <= NivelPeso; ++n) {
        Nivel& nivel = this->nivel(n);
        // The user's rights decide the buttons only when the level has a parent row and an open
        // list; otherwise the five are switched off, so no row can be started without its keys.
        if (paiNoCaminho(n) && nivel.Qry->isActive())
            HabilitaBotoesAcesso(nivel.Qry, nivel.ds, UsuarioLogado, kNivel2, m_modo.nivel3, nivel.botoes);
        else
            DesabilitaBotoes({nivel.botoes.incluir, nivel.botoes.alterar, nivel.botoes.excluir, nivel.botoes.gravar,
                              nivel.botoes.cancelar});
        const bool editando = emEdicao == n;
        HabilitaControles(nivel.Painel, editando);
        // A key can be typed on a new row only. Changing it on a stored one would make the row
        // saved differ from the row being altered.
        const bool inserindo = editando && nivel.Qry->state() == DatasetState::Insert;
        if (n >= NivelOrigem && n <= NivelVigencia) {
            if (QWidget* chave = nivel.Campos->controle(campoDoNivel(n)))
                chave->setEnabled(inserindo);
            if (n == NivelVigencia && m_modo.localizacao)
                if (QWidget* local = nivel.Campos->controle(QStringLiteral("LOCALIZACAO")))
                    local->setEnabled(inserindo);
            // The grid is locked while its row is edited, so that a click cannot move to another
            // row. The model's grid is outside this rule.
            nivel.Grade->setEnabled(!editando);
        }
        // In modes with excluirTudoSoNaNavegacao the band grid stays enabled even during an edit.
        if (n == NivelPeso)
            nivel.Grade->setEnabled(!editando || m_modo.excluirTudoSoNaNavegacao);
    }
    Dataset& vigencias = *Qry(NivelVigencia);
    // Some modes require a stored validity being browsed; the others depend on the right alone,
    // and SB_ExcluirTudoClick tests the list itself.
    SB_ExcluirTudo->setEnabled((m_modo.excluirTudoSoNaNavegacao
                                    ? vigencias.state() == DatasetState::Browse && !vigencias.isEmpty()
                                    : true) &&
                               podeExcluirTudo());
    // The exceptions of a saved model; the fractional tariff offers them only while its model is
    // edited, beside the real-weight boxes.
    Dataset& modelos = *Qry(NivelModelo);
    const bool modeloSalvo = modelos.isActive() && !modelos.isEmpty() &&
                             !CampoAtual(modelos, QStringLiteral("SEQUENCIA")).isEmpty();
    SB_CADPesoRealExcecoes->setEnabled(modeloSalvo && (!m_modo.localizacao || emEdicao == NivelModelo));
}

void TFCadTarifaCliente::novoRegistro(int n)
{
    Dataset& qry = *Qry(n);
    // Sets a field only if the level's query has it, so the same steps serve tables with different
    // columns.
    auto poe = [&qry](const QString& campo, const QVariant& valor) {
        if (korv::db::Field* field = qry.findField(campo))
            field->setValue(valor);
    };
    // Each level receives the keys above it and leaves its own to be typed: a destination row gets
    // group, model and origin.
    poe(QStringLiteral("SIG_GRUPOCLIENTE"), m_caminho.grupo);
    if (n >= NivelOrigem)
        poe(QStringLiteral("SEQ_MODELO"), inteiroOuNulo(m_caminho.modelo));
    if (n >= NivelDestino)
        poe(QStringLiteral("SIG_ORIGEM"), m_caminho.origem);
    if (n >= NivelVigencia)
        poe(QStringLiteral("SIG_DESTINO"), m_caminho.destino);
    if (n == NivelPeso) {
        poe(QStringLiteral("VIGENCIA"), dataOuNula(m_caminho.vigencia));
        if (m_modo.localizacao)
            poe(QStringLiteral("LOCALIZACAO"), m_caminho.localizacao);
    }
    // The mode's defaults come after the path's keys and before today's date, so a later step wins
    // if two name the same field.
    for (const auto& [campo, valor] : m_modo.niveis[std::size_t(n - 1)].padroes)
        poe(campo, valor);
    if (n == NivelVigencia) {
        poe(QStringLiteral("VIGENCIA"), QDate::currentDate());
        // Repeats the choice of the last validity saved on this screen, which assumeRetorno
        // remembered.
        if (m_modo.localizacao)
            poe(QStringLiteral("APLICA_ORIGEM_DESTINO"), m_ultimoAplicaOrigemDestino);
    }
}

// --- Handlers -------------------------------------------------------------------------------------

void TFCadTarifaCliente::SB_PesqGrupoClienteClick()
{
    CursorEspera espera;
    const QString sigla = AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoCliente"));
    // Whatever the search returned, the old group is dropped. The lists must be closed before
    // BitClick runs, or its assumeSelecoes would take the old group's rows into the new path.
    fechaListas();
    Qry_GrupoCliente->close();
    m_caminho = {};
    // Leaving the search without a choice empties the screen: no group, no level buttons, first
    // tab.
    if (sigla.isEmpty()) {
        Panel1->clear();
        m_botoesAte = 0;
        m_nivelAtual = NivelModelo;
        PageControl->setCurrentIndex(0);
        mostraCabecalhos();
        AtualizaEstado();
        return;
    }
    m_caminho.grupo = sigla;
    Qry_GrupoCliente->setParamValues({sigla});
    Qry_GrupoCliente->open();
    BitClick(NivelModelo);
}

void TFCadTarifaCliente::BitClick(int n)
{
    // The log needs no list: the tab change itself loads it, and the open level keeps its rows and
    // its place.
    if (n == 6) {
        PageControl->setCurrentIndex(5);
        return;
    }
    // Must come before fechaListas, since the selected row is lost once the list closes.
    assumeSelecoes();
    // A missing model is explained to the user; for the other levels the click does nothing when
    // the parent is missing.
    if (n == NivelOrigem && m_caminho.modelo.isEmpty()) {
        MensagemSistema(this, QStringLiteral("Informe o Modelo da Tarifa!"), MB_ICONINFORMATION);
        return;
    }
    if (!paiNoCaminho(n))
        return;
    fechaListas();
    abreNivel(n);
    posiciona(n);
    m_nivelAtual = n;
    // Opening a level unlocks the next one: opening Origem (2) gives 3, so Destino becomes
    // available. Going back lowers the limit too. The bands have nothing below them and leave it
    // at 5.
    if (n < NivelPeso)
        m_botoesAte = n + 1;
    mostraCabecalhos();
    Panel1->setText(kNomesNivel[std::size_t(n - 1)]);
    PageControl->setCurrentIndex(n - 1);
    AtualizaEstado();
}

void TFCadTarifaCliente::IncluirClick(int n)
{
    // The action letter is kept until the save and passed to the procedure: "I" for a new row, "A"
    // for a change. Deletions set "E" or "V" themselves.
    m_acao = QStringLiteral("I");
    // The list is emptied (no row has null keys) and the new row started.
    Dataset& qry = *Qry(n);
    CancelaEdicao(qry);
    qry.close();
    // One null for each parameter of the query.
    qry.setParamValues(QVariantList(qry.paramCount()));
    qry.open();
    qry.append();
    novoRegistro(n);
    AtualizaEstado();
    // The focus goes to the first field to be typed: the description, the starting weight or the
    // level's own code. Validities of tariffs with locations are left without a focus from here.
    if (n != NivelVigencia || !m_modo.localizacao)
        if (QWidget* primeiro = Campos(n)->controle(n == NivelModelo ? QStringLiteral("DESCRICAO_MODELO")
                                                                    : n == NivelPeso ? QStringLiteral("PESO_DE")
                                                                                     : campoDoNivel(n)))
            primeiro->setFocus();
}

void TFCadTarifaCliente::AlterarClick(int n)
{
    m_acao = QStringLiteral("A");
    AlteraTabelaSimples(*Qry(n), Ds(n));
    AtualizaEstado();
}

void TFCadTarifaCliente::CancelarClick(int n)
{
    // The row is given back first; then the pending action is forgotten, so that a later save
    // cannot reuse it.
    CancelaTabelaSimples(*Qry(n), Ds(n));
    m_acao.clear();
    AtualizaEstado();
}

void TFCadTarifaCliente::GravarClick(int n)
{
    Dataset& qry = *Qry(n);
    // Brings what the controls hold into the row, so that the check of required fields and the
    // procedure see the last value typed.
    qry.updateRecord();
    // No result is tested here, so a missing field stops the save by an exception; nothing below
    // runs and the row stays in edit with its action.
    ExigeCampos(this, qry, Campos(n)->obrigatorios());
    CursorEspera espera;
    // Validities and bands are logged with a reason, so it is obtained before the procedure runs.
    // Models, origins and destinations ask for none.
    if (n >= NivelVigencia)
        pedeMotivo(n);
    if (n == NivelVigencia)
        preparaInativarTrecho();
    // If this throws, m_acao is kept: the row is still being edited and the user can correct it
    // and save again.
    executaProcedimento(n, m_acao);
    if (n >= NivelVigencia)
        marcaMotivo(n);
    // Must precede abreNivel: it reads the procedure's outputs and also fields of the saved row,
    // which is gone once the list closes.
    assumeRetorno(n);
    m_acao.clear();
    abreNivel(n);
    // The path now points to the saved row, so the reopened list returns to it.
    posiciona(n);
    mostraCabecalhos();
    AtualizaEstado();
    nivel(n).incluir->setFocus();
}

void TFCadTarifaCliente::ExcluirClick(int n)
{
    Dataset& qry = *Qry(n);
    if (!qry.isActive() || qry.isEmpty())
        return;
    const QStringList inicio = {QStringLiteral("ATENÇÃO"), QStringLiteral("Esta ação irá excluir:")};
    const QStringList fim = {QString(), QStringLiteral("Continuar mesmo assim?")};
    bool confirmado = false;
    // The questions name what goes with the row: removing a model takes its origins, destinations,
    // validities and bands. A band has nothing below it and gets the simple confirmation.
    switch (n) {
        case NivelModelo: {
            const QString descricao = CampoAtual(qry, QStringLiteral("DESCRICAO_MODELO"));
            // In the text, %2 stands on both sides of %3, so one quote character encloses the
            // description.
            confirmado = confirmaDuasVezes(
                inicio +
                QStringList{QStringLiteral("1 - O Modelo de Tarifa %1 %2%3%2 ;")
                                .arg(m_modo.nomeModo, QString(m_modo.aspasModelo), descricao),
                            QStringLiteral("2 - Todas Origens do Modelo ;"),
                            QStringLiteral("3 - Todos Destinos do Modelo ;"),
                            QStringLiteral("4 - Todas Vigências do Modelo ;"),
                            QStringLiteral("5 - Todas Faixas de Peso do Modelo.")} +
                fim);
            break;
        }
        case NivelOrigem:
            confirmado = confirmaDuasVezes(
                inicio +
                QStringList{QStringLiteral("1 - Todas Origens do Modelo %1 ;").arg(descricaoEntreAspas(m_modo.aspasOrigem)),
                            QStringLiteral("2 - Todos Destinos do Modelo ;"),
                            QStringLiteral("3 - Todas Vigências do Modelo ;"),
                            QStringLiteral("4 - Todas Faixas de Peso do Modelo.")} +
                fim);
            break;
        case NivelDestino:
            confirmado = confirmaDuasVezes(
                inicio +
                QStringList{QStringLiteral("1 - Todos Destinos do Modelo %1 ;").arg(descricaoEntreAspas(QLatin1Char('"'))),
                            QStringLiteral("2 - Todas Vigências do Modelo ;"),
                            QStringLiteral("3 - Todas Faixas de Peso do Modelo.")} +
                fim);
            break;
        case NivelVigencia:
            confirmado = confirmaDuasVezes(
                inicio +
                QStringList{m_modo.exclusaoVigencia1.arg(descricaoEntreAspas(QLatin1Char('"'))), m_modo.exclusaoVigencia2} +
                fim);
            break;
        default:
            confirmado = ConfirmaExclusao(this);
    }
    if (!confirmado)
        return;
    CursorEspera espera;
    if (n >= NivelVigencia)
        pedeMotivo(n);
    // Set after the confirmation, so a refused deletion leaves the pending action untouched.
    m_acao = QStringLiteral("E");
    try {
        executaProcedimento(n, m_acao);
    } catch (...) {
        // No row is left in edit after a failed deletion, so the letter is cleared before the
        // error goes on; kept, it could be sent by a later save.
        m_acao.clear();
        throw;
    }
    if (n >= NivelVigencia)
        marcaMotivo(n);
    m_acao.clear();
    // The path loses this level and those below, and the list is reopened without posiciona, as
    // the row it would look for no longer exists.
    esqueceDesde(n);
    abreNivel(n);
    mostraCabecalhos();
    AtualizaEstado();
}

// "Excluir Tudo" deletes more than Excluir does: it needs the same right.
bool TFCadTarifaCliente::podeExcluirTudo() const
{
    return DireitoBotaoNivel3(kNivel2, m_modo.nivel3, QStringLiteral("Excluir"));
}

// Deletes the selected validity date from every route of the model.
void TFCadTarifaCliente::SB_ExcluirTudoClick()
{
    Dataset& qry = *Qry(NivelVigencia);
    // The right is tested again at the click, besides the enabling done in AtualizaEstado.
    if (!qry.isActive() || qry.isEmpty() || EmEdicao(qry) || !podeExcluirTudo())
        return;
    const QStringList linhas = {QStringLiteral("ATENÇÃO"), QStringLiteral("Esta ação irá excluir:"),
                                m_modo.exclusaoTudo1.arg(descricaoEntreAspas(QLatin1Char('"'))), m_modo.exclusaoTudo2,
                                QString(), QStringLiteral("Continuar mesmo assim?")};
    if (!confirmaDuasVezes(linhas))
        return;
    CursorEspera espera;
    pedeMotivo(NivelVigencia);
    // Uses the validity's own procedure; "V" instead of "E" extends the deletion from the current
    // route to the model's other routes.
    m_acao = QStringLiteral("V");
    try {
        executaProcedimento(NivelVigencia, m_acao);
    } catch (...) {
        m_acao.clear();
        throw;
    }
    marcaMotivo(NivelVigencia);
    m_acao.clear();
    // The date is gone from the current route too, so validity, location and band leave the path,
    // while the route itself stays.
    esqueceDesde(NivelVigencia);
    abreNivel(NivelVigencia);
    mostraCabecalhos();
    AtualizaEstado();
}

void TFCadTarifaCliente::ckAtivasClick()
{
    Dataset& modelos = *Qry(NivelModelo);
    // A closed list needs nothing now: abreNivel reads the box when it opens the models.
    if (modelos.isActive() && !EmEdicao(modelos))
        modelos.setFiltered(ckAtivas->isChecked());
    AtualizaEstado();
}

void TFCadTarifaCliente::SB_CADPesoRealExcecoesClick()
{
    Dataset& modelos = *Qry(NivelModelo);
    // The exceptions screen is opened by name, with no arguments, so group and model are left in
    // these shared variables, which must be set before it opens.
    RetornoPesquisa1 = CampoAtual(modelos, QStringLiteral("SIG_GRUPOCLIENTE"));
    RetornoPesquisa2 = CampoAtual(modelos, QStringLiteral("SEQUENCIA"));
    AbreFormularioPorNome(m_modo.telaExcecao, true);
}

void TFCadTarifaCliente::SB_VigenciaTipoClick()
{
    AbreFormularioPorNome(QStringLiteral("TFCadTarifaVigenciaTipo"), true);
}

void TFCadTarifaCliente::PageControlChange(int indice)
{
    // The level pages are loaded by BitClick; only the log's page, the sixth, loads on the tab
    // change.
    if (indice != 5)
        return;
    // The Sair button stays hidden from the first visit of the log on (the viewer hides it); the
    // window's close box still closes the screen.
    MostraLogAlteracao();
}

// The tariff change log of this mode and group, its filters preset to the current route.
void TFCadTarifaCliente::MostraLogAlteracao()
{
    MostraLogAlteracaoTarifas({.dono = this,
                               .aba = PageControl->widget(5),
                               .tarifario = m_modo.tarifarioLog,
                               .chave = m_caminho.grupo,
                               .sairDono = Sair,
                               .origem = m_caminho.origem,
                               .destino = m_caminho.destino});
}

void TFCadTarifaCliente::SairClick()
{
    close();
}

// --- Saves and deletes ----------------------------------------------------------------------------

// Fills the level's record procedure from its row and the keys above it from the path, and runs
// it.
void TFCadTarifaCliente::executaProcedimento(int n, const QString& acao)
{
    korv::db::StoredProc& stored = *nivel(n).Stored;
    stored.close();
    // The row fills the parameters first, and the path then replaces the keys above the level, so
    // a row is stored under the path shown in the headers. For a destination the path gives group,
    // model and origin; the destination itself comes from the row.
    PreencheParametrosStored(stored, *Qry(n), acao);
    korv::db::Params& parametros = stored.parameters();
    parametros.setValue(QStringLiteral("@SIG_GRUPOCLIENTE"), m_caminho.grupo);
    if (n >= NivelOrigem)
        parametros.setValue(QStringLiteral("@SEQ_MODELO"), inteiroOuNulo(m_caminho.modelo));
    if (n >= NivelDestino)
        parametros.setValue(QStringLiteral("@SIG_ORIGEM"), m_caminho.origem);
    if (n >= NivelVigencia)
        parametros.setValue(QStringLiteral("@SIG_DESTINO"), m_caminho.destino);
    if (n == NivelPeso) {
        parametros.setValue(QStringLiteral("@VIGENCIA"), dataOuNula(m_caminho.vigencia));
        if (m_modo.localizacao)
            parametros.setValue(QStringLiteral("@LOCALIZACAO"), m_caminho.localizacao);
    }
    stored.execute();
}

// The reason of the change, asked the first time the tab (validity or band) saves or deletes in
// the life of the screen; the record procedure logs the change with it.
void TFCadTarifaCliente::pedeMotivo(int n)
{
    // Index 0 stands for the validity tab and 1 for the bands, as in marcaMotivo; the two flags
    // say which of them has already been asked.
    SolicitaMotivoAlteracao(kTipoMotivoTarifa, n == NivelVigencia ? 0 : 1,
                            QVector<bool>{m_motivoPedido[0], m_motivoPedido[1]});
    // The reason is put on the very connection that will run the procedure, because that is where
    // the procedure finds it.
    CopiaMotivoParaConexao(nivel(n).Stored->connection());
}

void TFCadTarifaCliente::marcaMotivo(int n)
{
    // Called after the procedure has succeeded, so a save that failed does not count as the tab's
    // first.
    m_motivoPedido[n == NivelVigencia ? 0 : 1] = true;
}

// The session table that limits the deactivation of the validity saved to its route exists
// exactly when asked: one left by an earlier save that failed must not reach this one.
void TFCadTarifaCliente::preparaInativarTrecho()
{
    // Tariffs with locations keep the mark in the validity row; the others use the check box on
    // the bar.
    const bool soTrecho = m_modo.localizacao
                              ? korv::db::valueToBoolean(Qry(NivelVigencia)->fieldByName(QStringLiteral("DESATIVAR_TRECHO")).value())
                              : ckInativarTrecho->isChecked();
    // It has to be the procedure's connection, since a temporary table is visible only to the
    // session that created it.
    korv::db::Connection& conexao = *nivel(NivelVigencia).Stored->connection();
    // The drop names pg_temp, so it can touch nothing but the session's own table. Both commands
    // tolerate a table that is already in the wanted state.
    conexao.execute(soTrecho ? QStringLiteral("create temp table if not exists inativarvigencianotrecho as select 1 as campo")
                             : QStringLiteral("drop table if exists pg_temp.inativarvigencianotrecho"));
}

// The saved row becomes the path's row of its level.
void TFCadTarifaCliente::assumeRetorno(int n)
{
    korv::db::Params& saida = nivel(n).Stored->parameters();
    switch (n) {
        case NivelModelo: {
            // A new model's number is known only from the procedure's output, and posiciona needs
            // it to find the row.
            const QString modelo = saida.byName(QStringLiteral("@RETORNASEQMODELO")).asString();
            if (modelo != m_caminho.modelo)
                m_caminho = {.grupo = m_caminho.grupo, .modelo = modelo};
            // Read from the row still open and shown trimmed and in capitals until the list is
            // read again.
            m_caminho.descricao = CampoAtual(*Qry(n), QStringLiteral("DESCRICAO_MODELO")).trimmed().toUpper();
            break;
        }
        case NivelOrigem: {
            const QString origem = saida.byName(QStringLiteral("@RETORNASIGORIGEM")).asString();
            // A new origin starts without destination or validity; saving the same one again
            // leaves the rest of the path alone.
            if (origem != m_caminho.origem)
                m_caminho = {.grupo = m_caminho.grupo, .modelo = m_caminho.modelo, .descricao = m_caminho.descricao,
                             .origem = origem};
            break;
        }
        case NivelDestino: {
            const QString destino = saida.byName(QStringLiteral("@RETORNASIGDESTINO")).asString();
            if (destino != m_caminho.destino) {
                m_caminho.destino = destino;
                m_caminho.vigencia.clear();
                m_caminho.localizacao.clear();
                m_caminho.faixa.clear();
            }
            break;
        }
        case NivelVigencia: {
            // The stored date is taken rather than the typed one, in the same text format as the
            // rest of the path.
            m_caminho.vigencia =
                saida.byName(QStringLiteral("@RETORNAVIGENCIA")).asDateTime().date().toString(kFormatoData);
            if (m_modo.localizacao) {
                m_caminho.localizacao = saida.byName(QStringLiteral("@RETORNALOCALIZACAO")).asString();
                // Kept for the next new validity, where novoRegistro proposes it.
                m_ultimoAplicaOrigemDestino = korv::db::valueToBoolean(
                    Qry(n)->fieldByName(QStringLiteral("APLICA_ORIGEM_DESTINO")).value());
            }
            // Cleared even when the date is the same: a band chosen before the save is not carried
            // over.
            m_caminho.faixa.clear();
            break;
        }
        default:
            m_caminho.faixa = saida.byName(QStringLiteral("@RETORNASEQPESO")).asString();
    }
}

bool TFCadTarifaCliente::confirmaDuasVezes(const QStringList& linhas)
{
    // The second question appears only after a Yes to the first. Both have No as the default
    // button, so pressing Enter deletes nothing.
    return MensagemSistema(this, linhas.join(QLatin1Char('\n')), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES &&
           MensagemSistema(this, QStringLiteral("Confirma a exclusão?"), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) ==
               IDYES;
}

QString TFCadTarifaCliente::descricaoEntreAspas(QChar aspas) const
{
    return aspas + m_caminho.descricao + aspas;
}

// An origin or destination typed in a new or changed row must be an airport code; the air
// tariff also refuses one the model (origin) already has.
void TFCadTarifaCliente::confereCodigoAoSair(int n)
{
    Dataset& qry = *Qry(n);
    const QString campo = campoDoNivel(n);
    auto* edit = Campos(n)->edit(campo);
    // An empty code is not checked here, so the field can be left; being a required field, it is
    // demanded by GravarClick.
    if (!EmEdicao(qry) || CampoVazio(qry, campo))
        return;
    // An unknown code ends the check: looking for a duplicate makes sense only for a code that
    // exists.
    if (!ConfereChaveAoSair(this, qry, campo, QStringLiteral("STORED_FK_SIGLAAEREA"),
                            QStringLiteral("Sigla Aérea não Existe."), edit))
        return;
    // Duplicates matter on a new row alone, because AtualizaEstado locks the code of a stored one.
    if (!m_modo.confereRepetido || qry.state() != DatasetState::Insert)
        return;
    const NivelTarifaConfig& config = m_modo.niveis[std::size_t(n - 1)];
    // An origin must be unique within its model, a destination within its origin.
    const QString sql = n == NivelOrigem
                            ? QStringLiteral("select count(*) from %1 where sig_grupocliente = :g and seq_modelo = :m "
                                             "and sig_origem = :o")
                            : QStringLiteral("select count(*) from %1 where sig_grupocliente = :g and seq_modelo = :m "
                                             "and sig_origem = :o and sig_destino = :d");
    // The values follow the order of the placeholders: group, model, origin, destination. For an
    // origin the third is the code just typed; for a destination it is the path's origin, and the
    // typed code is added as the fourth.
    QVariantList valores{m_caminho.grupo, inteiroOuNulo(m_caminho.modelo),
                         n == NivelOrigem ? CampoAtual(qry, campo) : m_caminho.origem};
    if (n == NivelDestino)
        valores << CampoAtual(qry, campo);
    if (ConsultaValor(sql.arg(config.tabela), valores).toInt() > 0) {
        // The focus goes back to the field, whose text is kept for correction.
        edit->setFocus();
        MensagemSistema(this, n == NivelOrigem ? QStringLiteral("Origem já cadastrada.")
                                               : QStringLiteral("Destino já cadastrado."),
                        MB_ICONINFORMATION);
    }
}

// --- Window ---------------------------------------------------------------------------------------

void TFCadTarifaCliente::showEvent(QShowEvent* event)
{
    CarregaImagensFormulario(this);
    korv::ui::Form::showEvent(event);
}

void TFCadTarifaCliente::closeEvent(QCloseEvent* event)
{
    // Reached both from Sair and from the window's close box, so an edit in progress is cancelled
    // either way.
    fechaListas();
    Qry_GrupoCliente->close();
    korv::ui::Form::closeEvent(event);
}

// The short caption while minimised.
void TFCadTarifaCliente::changeEvent(QEvent* event)
{
    // A mode without a short caption keeps its full title. The air tariff shows "Aérea" while
    // minimised and "Cadastro de Tarifa Aérea" again when restored.
    if (event->type() == QEvent::WindowStateChange && !m_modo.tituloMinimizado.isEmpty())
        setWindowTitle(isMinimized() ? m_modo.tituloMinimizado : m_modo.titulo);
    korv::ui::Form::changeEvent(event);
}
