/*
 * Runs one tab of state or city holidays: the level given at construction picks a definition with
 * query, procedure and key field, and the same handlers serve both. m_data and m_local hold the
 * date and place shown; Abre sets them and loads the row through m_editor, and search, cancel and
 * delete come back to it. While a row is being edited, date changes from outside are ignored and a
 * new place goes into the row instead. Atualiza resets the buttons when the state changes, and
 * alterouFeriados tells listeners of a delete or import.
 */
#include "geography/UAbaFeriadoRegional.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "forms/UCadModel.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Dataset.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/DataSource.h"

using korv::db::DatasetState;

namespace {

// What differs between the levels. The texts are read as Latin-1 except rotuloLocal, which is read
// as UTF-8 and may hold accents.
struct DefinicaoNivel {
    const char* sufixo;
    const char* sql;
    const char* procedimento;
    const char* campoLocal;
    const char* rotuloLocal;
};

// The parameters stand in the order date, place, the same order in which Abre passes its keys.
const DefinicaoNivel kEstado{
    "Estado",
    "select f.data, f.sig_estado, f.descricao from dbo.feriado_estado f "
    "where f.data = dbo.data_feriado(:data, 'Data') and f.sig_estado = :sig_estado",
    "STORED_IAE_FERIADO_ESTADO", "SIG_ESTADO", "UF"};

const DefinicaoNivel kCidade{
    "Cidade",
    "select f.data, f.cd_cidade, f.descricao from dbo.feriado_cidade f "
    "where f.data = dbo.data_feriado(:data, 'Data') and f.cd_cidade = :cd_cidade",
    "STORED_IAE_FERIADO_CIDADE", "CD_CIDADE", "Cidade"};

const DefinicaoNivel& definicao(TAbaFeriadoRegional::Nivel nivel)
{
    return nivel == TAbaFeriadoRegional::Nivel::Estado ? kEstado : kCidade;
}

}  // namespace

// The order matters: m_sufixo goes into the object names, botao needs ToolBar, the grid and fields
// need ds, and the editor takes Qry, ds, Stored and the mandatory fields.
TAbaFeriadoRegional::TAbaFeriadoRegional(TFCadModel* tela, Nivel nivel, QWidget* parent)
    : QWidget(parent), m_tela(tela), m_nivel(nivel)
{
    const DefinicaoNivel& def = definicao(nivel);
    m_sufixo = QString::fromLatin1(def.sufixo);
    setObjectName(QStringLiteral("Aba") + m_sufixo);
    korv::db::Connection* conexao = tela->Qry->connection();
    Qry = new korv::db::Dataset(conexao, QString::fromLatin1(def.sql), this);
    Qry->setObjectName(QStringLiteral("Qry") + m_sufixo);
    // Typed changes stay in the dataset; saving is left to the procedure handed to the editor
    // below.
    Qry->setUpdateMode(korv::db::UpdateMode::Cached);
    ds = new korv::ui::DataSource(Qry, this);
    ds->setAutoEdit(false);
    Stored = new korv::db::StoredProc(conexao, QString::fromLatin1(def.procedimento), this);

    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar") + m_sufixo);
    Incluir = botao(QStringLiteral("Incluir"), QStringLiteral("Incluir"), &TAbaFeriadoRegional::IncluirClick);
    Excluir = botao(QStringLiteral("Excluir"), QStringLiteral("Excluir"), &TAbaFeriadoRegional::ExcluirClick);
    Gravar = botao(QStringLiteral("Gravar"), QStringLiteral("Gravar"), &TAbaFeriadoRegional::GravarClick);
    Cancelar = botao(QStringLiteral("Cancelar"), QStringLiteral("Cancelar"), &TAbaFeriadoRegional::CancelarClick);
    Pesquisar = botao(QStringLiteral("Pesquisar"), QStringLiteral("Pesquisar"), &TAbaFeriadoRegional::PesquisarClick);
    Importar = botao(QStringLiteral("Importar"), QStringLiteral("Importar"), &TAbaFeriadoRegional::ImportarClick);

    auto* local = new QWidget(this);
    auto* linhaLocal = new QHBoxLayout(local);
    linhaLocal->setContentsMargins(0, 0, 0, 0);
    linhaLocal->addWidget(new QLabel(QString::fromUtf8(def.rotuloLocal), local));
    EdtLocal = new QLineEdit(local);
    EdtLocal->setObjectName(QStringLiteral("Edt") + m_sufixo);
    EdtLocal->setReadOnly(true);
    EdtLocal->setMaximumWidth(EdtLocal->fontMetrics().horizontalAdvance(QLatin1Char('9')) * 10);
    linhaLocal->addWidget(EdtLocal);
    SB_PesqLocal = CriaBotaoPesquisa(local, QStringLiteral("SB_Pesq") + m_sufixo,
                                     nivel == Nivel::Estado ? QStringLiteral("Pesquisa de Estado")
                                                            : QStringLiteral("Pesquisa de Cidade"));
    AoClicar(SB_PesqLocal, tela, [this] { SB_PesqLocalClick(); });
    linhaLocal->addWidget(SB_PesqLocal);
    EdtNomeLocal = new QLineEdit(local);
    EdtNomeLocal->setObjectName(QStringLiteral("EdtNome") + m_sufixo);
    EdtNomeLocal->setReadOnly(true);
    linhaLocal->addWidget(EdtNomeLocal, 1);

    const QString campoLocal = QString::fromLatin1(def.campoLocal);
    Grade = CriaGradeLista(this, QStringLiteral("DBGrid") + m_sufixo, ds,
                           {{.fieldName = QStringLiteral("DATA"), .title = QStringLiteral("Data")},
                            {.fieldName = campoLocal, .title = QString::fromUtf8(def.rotuloLocal)},
                            {.fieldName = QStringLiteral("DESCRICAO"), .title = QStringLiteral("Descrição")}});
    Painel = new QWidget(this);
    Painel->setObjectName(QStringLiteral("Painel") + m_sufixo);
    Campos = new TCamposTela(tela, ds, Painel,
                             {{{.campo = "DATA", .rotulo = "Data", .tipo = TipoCampo::Data, .obrigatorio = true,
                                .nome = QStringLiteral("DbEdt_Data") + m_sufixo, .largura = 12},
                               {.campo = "DESCRICAO", .rotulo = "Descrição ( Não Abreviar)", .obrigatorio = true,
                                .nome = QStringLiteral("DbEdt_Descricao") + m_sufixo, .colunas = 3}}});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ToolBar);
    layout->addWidget(local);
    layout->addWidget(Grade, 1);
    layout->addWidget(Painel);

    TEditorRegistro::Config editor;
    editor.consulta = Qry;
    editor.fonte = ds;
    editor.procedimento = Stored;
    editor.dono = tela;
    editor.chaveSimples = false;
    // The procedure gives the date back; the place is the one it was given.
    editor.retornos = {QStringLiteral("@RETORNADATA"), QLatin1Char('@') + campoLocal};
    editor.obrigatorios = Campos->obrigatorios();
    m_editor = std::make_unique<TEditorRegistro>(std::move(editor));
    // Connected only now because Atualiza touches the panel, the grid and the buttons, which must
    // all exist by then.
    connect(ds, &korv::ui::DataSource::stateChanged, this, [this] { Atualiza(); });
    Atualiza();
}

TAbaFeriadoRegional::~TAbaFeriadoRegional() = default;

// Names the button nome plus the suffix, for example "GravarCidade", and has its click call the
// handler on this tab. ToolBar and m_sufixo must be set before the first call.
QPushButton* TAbaFeriadoRegional::botao(const QString& nome, const QString& legenda,
                                        void (TAbaFeriadoRegional::*handler)())
{
    auto* button = new QPushButton(legenda, ToolBar);
    button->setObjectName(nome + m_sufixo);
    ToolBar->addWidget(button);
    AoClicar(button, m_tela, [this, handler] { (this->*handler)(); });
    return button;
}

QString TAbaFeriadoRegional::campoLocal() const
{
    return QString::fromLatin1(definicao(m_nivel).campoLocal);
}

bool TAbaFeriadoRegional::EmEdicao() const
{
    // The :: picks the free function; without it the name would find this method, which takes no
    // argument.
    return ::EmEdicao(*Qry);
}

// Rights are applied first and the lines after them only switch Excluir and Incluir off, so a
// button refused by the rights is not turned on again.
void TAbaFeriadoRegional::Atualiza()
{
    const bool editando = EmEdicao();
    HabilitaControles(Painel, editando);
    BotoesTela botoes;
    botoes.incluir = Incluir;
    botoes.excluir = Excluir;
    botoes.gravar = Gravar;
    botoes.cancelar = Cancelar;
    botoes.pesquisar = Pesquisar;
    HabilitaBotoesAcesso(Qry, ds, UsuarioLogado, m_tela->Nivel2, m_tela->Nivel3, botoes);
    // Excluir acts on a holiday shown; a place must be chosen before one is included.
    if (!Qry->isActive() || Qry->isEmpty() || editando)
        Excluir->setEnabled(false);
    if (m_local.isEmpty() && !editando)
        Incluir->setEnabled(false);
    // Importar is not among the buttons passed above; it has no right of its own and follows the
    // one of Incluir.
    Importar->setEnabled(!editando && DireitoBotaoNivel3(m_tela->Nivel2, m_tela->Nivel3, QStringLiteral("Incluir")));
    Grade->setEnabled(!editando);
    // Stays usable during editing, since escolheLocal then writes the place into the row.
    SB_PesqLocal->setEnabled(true);
}

void TAbaFeriadoRegional::MostraData(const QString& data)
{
    // A row being typed is kept; the new date is not stored either, so m_data is left as it was.
    if (EmEdicao())
        return;
    Abre(data, m_local);
}

// Stores the keys, then loads the row. The place name is queried only when the place changes, so
// reopening after a cancel or delete does not ask for it again.
void TAbaFeriadoRegional::Abre(const QString& data, const QString& local)
{
    m_data = data.trimmed();
    if (local != m_local) {
        m_local = local.trimmed();
        EdtLocal->setText(m_local);
        EdtNomeLocal->clear();
        if (!m_local.isEmpty()) {
            const QString sql = m_nivel == Nivel::Estado
                                    ? QStringLiteral("select descricao from dbo.estado where sigla = :sigla")
                                    : QStringLiteral("select descricao from dbo.cidade where codigo = :codigo");
            // The city code is passed as a number: "0150" becomes 150, and text that is no number
            // becomes 0.
            const QVariant chave = m_nivel == Nivel::Estado ? QVariant(m_local) : QVariant(m_local.toInt());
            EdtNomeLocal->setText(korv::db::valueToString(ConsultaValor(sql, {chave})));
        }
    }
    // No place chosen shows no rows, whatever the date.
    m_editor->abrePorChaves(m_data.isEmpty() || m_local.isEmpty() ? QStringList{} : QStringList{m_data, m_local});
    Atualiza();
}

void TAbaFeriadoRegional::Fecha()
{
    if (EmEdicao())
        return;
    // Only the date is dropped; m_local stays, so the next MostraData shows the same place again.
    m_data.clear();
    m_editor->abrePorChaves({});
    Atualiza();
}

void TAbaFeriadoRegional::IncluirClick()
{
    // The new row must exist before its fields are filled. It starts with the place shown and, if
    // there is one, the date shown.
    m_editor->incluir();
    Qry->fieldByName(campoLocal()).setValue(m_nivel == Nivel::Estado ? korv::db::Variant(m_local)
                                                                     : korv::db::Variant(m_local.toInt()));
    if (!m_data.isEmpty())
        Qry->fieldByName(QStringLiteral("DATA")).setValue(korv::db::Variant(m_data));
    Atualiza();
}

void TAbaFeriadoRegional::GravarClick()
{
    m_editor->gravar();
    const QStringList chaves = m_editor->chavesGravadas();
    // The first key is taken as the date, matching the order of editor.retornos; storing it lets a
    // later Excluir or Cancelar reopen by the saved date. An empty list gives an empty date.
    m_data = chaves.value(0);
    Atualiza();
}

void TAbaFeriadoRegional::ExcluirClick()
{
    // On false nothing is reloaded and no signal goes out.
    if (!m_editor->excluir(QStringLiteral("- Confirma exclusão")))
        return;
    Abre(m_data, m_local);
    emit alterouFeriados();
}

void TAbaFeriadoRegional::CancelarClick()
{
    m_editor->cancelar();
    Abre(m_data, m_local);
}

void TAbaFeriadoRegional::SB_PesqLocalClick()
{
    if (m_nivel == Nivel::Estado) {
        // The registers are shared by the lookups, so the name is taken right after the call, and
        // only when something was chosen; otherwise a value left from an earlier lookup could
        // appear.
        const QString sigla = AbrePesquisa(QStringLiteral("TFPesqSimplesEstado")).trimmed();
        escolheLocal(sigla, sigla.isEmpty() ? QString() : RetornoPesquisa2);
    } else {
        const QString codigo = AbrePesquisa(QStringLiteral("TFPesqSimplesCidade")).trimmed();
        escolheLocal(codigo, codigo.isEmpty() ? QString() : RetornoPesquisa2);
    }
}

// While a holiday is typed the place chosen is the row's; otherwise the list shows that place.
void TAbaFeriadoRegional::escolheLocal(const QString& codigo, const QString& nome)
{
    if (EmEdicao()) {
        // Abre is not called here: it would load the dataset again and lose the row being typed.
        m_local = codigo;
        EdtLocal->setText(codigo);
        EdtNomeLocal->setText(nome);
        korv::db::Field& campo = Qry->fieldByName(campoLocal());
        if (codigo.isEmpty())
            campo.clear();
        else
            campo.setValue(m_nivel == Nivel::Estado ? korv::db::Variant(codigo) : korv::db::Variant(codigo.toInt()));
        return;
    }
    // Outside editing an empty choice keeps the place shown; during editing the same empty code
    // clears the row's field.
    if (codigo.isEmpty())
        return;
    Abre(m_data, codigo);
}

void TAbaFeriadoRegional::PesquisarClick()
{
    const bool estado = m_nivel == Nivel::Estado;
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = QStringLiteral("Consulta de Feriados por Estado");
    pesquisa.config.tabela = estado ? QStringLiteral("FERIADO_ESTADO") : QStringLiteral("VIEW_FERIADO_CIDADE");
    pesquisa.config.campos = estado ? QStringLiteral("sig_estado,descricao,data") : QStringLiteral("sig_estado,NOME,data");
    pesquisa.config.campoChave = QStringLiteral("sig_estado");
    pesquisa.config.ordem = estado ? QStringLiteral("descricao") : QStringLiteral("NOME");
    pesquisa.config.camposFiltro = {QStringLiteral("sig_estado"), estado ? QStringLiteral("descricao") : QStringLiteral("NOME"),
                                    QStringLiteral("data")};
    // The two levels return the place in different positions: a state row gives the sigla first, a
    // city row gives the state first and the city code second.
    pesquisa.config.retornos = {QStringLiteral("sig_estado"), estado ? QStringLiteral("descricao") : QStringLiteral("CODIGO"),
                                QStringLiteral("data")};
    pesquisa.rotulos = {QStringLiteral("Estado"), QStringLiteral("Descrição"), QStringLiteral("Data")};
    const QString escolhido = AbrePesquisaConfiguravel(m_tela, pesquisa).trimmed();
    if (escolhido.isEmpty())
        return;
    // For a city of SP with code 123, registers 1 and 2 hold "SP" and "123" and Abre gets "123";
    // for a state row it gets "SP". escolhido only tells that a row was chosen.
    Abre(RetornoPesquisa3, estado ? RetornoPesquisa1 : RetornoPesquisa2);
}

void TAbaFeriadoRegional::ImportarClick()
{
    const bool estado = m_nivel == Nivel::Estado;
    const LayoutImportacao layout{
        .nome = estado ? QStringLiteral("FERIADOESTADUAL") : QStringLiteral("FERIADOMUNICIPAL"),
        .tabelaReal = estado ? QStringLiteral("dbo.planilha_feriado_estadual") : QStringLiteral("dbo.planilha_feriado_municipal"),
        .colunas = {QStringLiteral("DATA"), estado ? QStringLiteral("ESTADO") : QStringLiteral("COD_CIDADE"),
                    QStringLiteral("DESCRICAO")},
        .procedimento = estado ? QStringLiteral("STORED_IMPORTA_FERIADO_ESTADUAL")
                               : QStringLiteral("STORED_IMPORTA_FERIADO_MUNICIPAL")};
    // The signal goes out only when the import returns true, so listeners do not reread for
    // nothing.
    if (ImportaPlanilhaTela(m_tela, *Qry->connection(), layout, Qry))
        emit alterouFeriados();
}
