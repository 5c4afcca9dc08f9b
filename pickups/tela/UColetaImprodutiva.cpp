/*
 * Shows the unproductive pick-ups in three lists and sends the clerk's decisions on them to the
 * database. The screen is built first, with its queries, pages, menus and events; then the user's
 * rights decide what is visible and the lists are opened. Each handler reads the group and number
 * of the current row, calls a stored function and reopens the lists the decision touches. One
 * helper opens a list, with or without a key, so lookups, filter removal and refreshes all take
 * the same path. Double-clicks open the pick-up itself in its own form.
 */
#include "pickups/tela/UColetaImprodutiva.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "forms/UFuncoesTela.h"
#include "forms/ULogAlteracao.h"
#include "pickups/tela/UCadColeta.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DialogHost.h"

namespace {

// The three menu levels used in every right check of this screen; the fourth argument of each
// check names the single right.
const QString kNivel1Improdutiva = QStringLiteral("Operacional");
const QString kNivel2Improdutiva = QStringLiteral("Sac");
const QString kNivel3Improdutiva = QStringLiteral("Coleta Improdutiva");
// Reason type handed to the change log when the clerk declines a charge.
constexpr int kTipoMotivoColetaImprodutiva = 21;

// Reads one key of the current row as an int. A closed list, an empty list and a null field all
// come back as a null QVariant, so callers need a single isNull test for "nothing selected".
QVariant chaveDaLinha(const korv::db::Dataset& lista, const QString& campo)
{
    if (!lista.isActive() || lista.isEmpty())
        return {};
    const korv::db::Field& f = lista.fieldByName(campo);
    return f.isNull() ? QVariant() : QVariant(int(f.asInteger()));
}

}  // namespace

TFColetaImprodutiva::TFColetaImprodutiva(QWidget* parent) : korv::ui::DialogForm(parent)
{
    setObjectName(QStringLiteral("FColetaImprodutiva"));
    setWindowTitle(QStringLiteral("Coleta Improdutiva"));
    // The form deletes itself when it is closed, so it must be created with new, and no pointer to
    // it may be used after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    // The widgets and queries must exist before FormCreate, which hides pages, disables a button
    // and opens the lists.
    montaTela();
    FormCreate();
}

// Builds in a fixed order: queries, tabs, menus, pages, events. The pages need the queries and
// menus, and the events need the buttons and grids that montaPagina creates.
void TFColetaImprodutiva::montaTela()
{
    korv::db::Connection* conexao = FDMDataBase->ADODatabase;
    QryGerarNovaColeta = new korv::db::Dataset(
        conexao, QStringLiteral("select * from dbo.lista_coleta_improdutiva_gerar(:grupo, :coleta)"), this);
    QryGerarNovaColeta->setObjectName(QStringLiteral("QryGerarNovaColeta"));
    QryCobrarColeta = new korv::db::Dataset(
        conexao, QStringLiteral("select * from dbo.lista_coleta_improdutiva_cobrar(:grupo, :coleta)"), this);
    QryCobrarColeta->setObjectName(QStringLiteral("QryCobrarColeta"));
    // Same function as the charge list, with a third argument of true. The parameters are still
    // group and pick-up, so abreLista can open all three queries alike.
    QryInativas = new korv::db::Dataset(
        conexao, QStringLiteral("select * from dbo.lista_coleta_improdutiva_cobrar(:grupo, :coleta, true)"), this);
    QryInativas->setObjectName(QStringLiteral("QryInativas"));

    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);
    TabGerarNovaColeta = CriaAba(PageControl1, QStringLiteral("TabGerarNovaColeta"), QStringLiteral("Gerar Nova Coleta"));
    TabCobrarColeta = CriaAba(PageControl1, QStringLiteral("TabCobrarColeta"), QStringLiteral("Cobrar Coleta"));
    TabInativas = CriaAba(PageControl1, QStringLiteral("TabInativas"), QStringLiteral("Coletas Improdutivas Inativas"));

    PopupGerar = new QMenu(this);
    RemoverFiltro1 = PopupGerar->addAction(QStringLiteral("Remover Filtro"));
    RemoverFiltro1->setObjectName(QStringLiteral("RemoverFiltro1"));
    PopupCobrar = new QMenu(this);
    MenuItem1 = PopupCobrar->addAction(QStringLiteral("Remover Filtro"));
    MenuItem1->setObjectName(QStringLiteral("MenuItem1"));
    AbrirColetaNova1 = PopupCobrar->addAction(QStringLiteral("Abrir Coleta Nova"));
    AbrirColetaNova1->setObjectName(QStringLiteral("AbrirColetaNova1"));
    PopupInativas = new QMenu(this);
    MenuItem2 = PopupInativas->addAction(QStringLiteral("Exportar"));
    MenuItem2->setObjectName(QStringLiteral("MenuItem2"));

    // These four columns are shared by the three grids, so a changed title or width here shows on
    // every page.
    const korv::ui::GridColumn grupo{QStringLiteral("COD_GRUPOEMPRESA_COLETA"), QStringLiteral("Grupo Col."), 70};
    const korv::ui::GridColumn coleta{QStringLiteral("NUMERO_COLETA"), QStringLiteral("Coleta"), 80};
    const korv::ui::GridColumn cnpj{QStringLiteral("COD_CNPJ_CPF_REMETENTE"), QStringLiteral("CNPJ Remetente"), 120};
    const korv::ui::GridColumn nome{QStringLiteral("NOME_REMETENTE"), QStringLiteral("Nome Remetente")};
    const std::vector<korv::ui::GridColumn> cobrar{
        grupo,
        coleta,
        {QStringLiteral("DH_INCLUSAO"), QString::fromUtf8("Dt. Inclusão")},
        {QStringLiteral("GERAR_NOVA_COLETA"), QStringLiteral("Gerar Nova Coleta"), 110},
        {QStringLiteral("COD_GRUPOEMPRESA_COLETA_NOVA"), QStringLiteral("Grupo Coleta Nova"), 110},
        {QStringLiteral("COD_COLETA_NOVA"), QStringLiteral("Coleta Nova"), 90},
        cnpj,
        nome};
    // The inactive page shows the charge columns followed by who set the pick-up inactive and
    // when. It works on a copy, so the charge grid does not get the two extra columns.
    std::vector<korv::ui::GridColumn> inativas = cobrar;
    inativas.push_back({QStringLiteral("USUARIO_INATIVO"), QString::fromUtf8("Usuário Inativo")});
    inativas.push_back({QStringLiteral("DH_INATIVO"), QStringLiteral("Data Inativo")});

    // The grid and button members are passed by reference and have no value until this call has
    // filled them.
    montaPagina(TabGerarNovaColeta, DBGridGerarNovaColeta, QryGerarNovaColeta,
                {grupo, coleta, {QStringLiteral("DH_INCLUSAO"), QString::fromUtf8("Dt. Inclusão Pendência")}, cnpj, nome,
                 {QStringLiteral("DATA_HORA_PARA_COLETA"), QStringLiteral("Dt. Para Coleta")}},
                btnpesq1, BtnGerarNovaColeta, QStringLiteral("BtnGerarNovaColeta"), QStringLiteral("Gerar Nova Coleta ?"),
                PopupGerar);
    montaPagina(TabCobrarColeta, DBGridCobrarColeta, QryCobrarColeta, cobrar, btnpesq2, btnCobrarColeta,
                QStringLiteral("btnCobrarColeta"), QStringLiteral("Cobrar Coleta ?"), PopupCobrar);
    montaPagina(TabInativas, DBGridInativas, QryInativas, inativas, btnpesq3, btnImportar, QStringLiteral("btnImportar"),
                QStringLiteral("Importar"), PopupInativas);
    // montaPagina names the grid and the action button but not the lookup button, which gets its
    // name here.
    btnpesq1->setObjectName(QStringLiteral("btnpesq1"));
    btnpesq2->setObjectName(QStringLiteral("btnpesq2"));
    btnpesq3->setObjectName(QStringLiteral("btnpesq3"));
    btnpesq3->hide();  // the inactive list has no lookup

    AoClicar(btnpesq1, this, [this] { btnpesq1Click(); });
    AoClicar(BtnGerarNovaColeta, this, [this] { BtnGerarNovaColetaClick(); });
    AoClicar(btnpesq2, this, [this] { btnpesq2Click(); });
    AoClicar(btnCobrarColeta, this, [this] { btnCobrarColetaClick(); });
    AoClicar(btnImportar, this, [this] { btnImportarClick(); });
    // Ties a menu item to a member function and runs it through ExecutaAcao. The handler is
    // captured by value because the parameter is gone by the time the item is clicked.
    const auto acao = [this](QAction* item, void (TFColetaImprodutiva::*handler)()) {
        connect(item, &QAction::triggered, this, [this, handler] { ExecutaAcao(this, [this, handler] { (this->*handler)(); }); });
    };
    acao(RemoverFiltro1, &TFColetaImprodutiva::RemoverFiltro1Click);
    acao(MenuItem1, &TFColetaImprodutiva::MenuItem1Click);
    acao(AbrirColetaNova1, &TFColetaImprodutiva::AbrirColetaNova1Click);
    acao(MenuItem2, &TFColetaImprodutiva::MenuItem2Click);
    DBGridGerarNovaColeta->onDblClick = [this] { ExecutaAcao(this, [this] { DBGridGerarNovaColetaDblClick(); }); };
    DBGridCobrarColeta->onDblClick = [this] { ExecutaAcao(this, [this] { DBGridCobrarColetaDblClick(); }); };
    DBGridInativas->onDblClick = [this] { ExecutaAcao(this, [this] { DBGridInativasDblClick(); }); };
    resize(900, 520);
}

// Fills one page with a button row above a grid and stores the new widgets in the caller's
// pointers. The widgets are children of the page and are destroyed with it.
QWidget* TFColetaImprodutiva::montaPagina(QWidget* pagina, korv::ui::DBGrid*& grade, korv::db::Dataset* dados,
                                          std::vector<korv::ui::GridColumn> colunas, QPushButton*& pesquisa,
                                          QPushButton*& acao, const QString& nomeAcao, const QString& legendaAcao,
                                          QMenu* popup)
{
    auto* layout = new QVBoxLayout(pagina);
    auto* botoes = new QHBoxLayout;
    pesquisa = new QPushButton(QStringLiteral("Pesquisar"), pagina);
    acao = new QPushButton(legendaAcao, pagina);
    acao->setObjectName(nomeAcao);
    botoes->addWidget(pesquisa);
    botoes->addWidget(acao);
    botoes->addStretch();
    layout->addLayout(botoes);
    // The grid's name is found by comparing the query with the members, so the queries must
    // already exist. A query that is neither of the first two gets the inactive grid's name.
    const QString nomeGrade = dados == QryGerarNovaColeta ? QStringLiteral("DBGridGerarNovaColeta")
                              : dados == QryCobrarColeta  ? QStringLiteral("DBGridCobrarColeta")
                                                          : QStringLiteral("DBGridInativas");
    grade = CriaGradeLista(pagina, nomeGrade, dados, std::move(colunas));
    grade->setPopupMenu(popup);
    layout->addWidget(grade, 1);
    return pagina;
}

// indexOf gives -1 for a widget the tab control does not hold; testing that first means such a
// page counts as not visible.
bool TFColetaImprodutiva::PaginaVisivel(QWidget* pagina) const
{
    const int indice = PageControl1->indexOf(pagina);
    return indice >= 0 && PageControl1->isTabVisible(indice);
}

// Applies the three rights and then loads the lists. The rights for new pick-ups and for
// inactivation hide a whole page, whereas the charging right only disables its button, so a user
// without it can still read the charge list.
void TFColetaImprodutiva::FormCreate()
{
    const bool gerar = VerificaAcessoMenu(kNivel1Improdutiva, kNivel2Improdutiva, kNivel3Improdutiva, QStringLiteral("Gerar Nova Coleta"));
    const bool cobrar = VerificaAcessoMenu(kNivel1Improdutiva, kNivel2Improdutiva, kNivel3Improdutiva, QStringLiteral("Cobrar Coleta"));
    const bool inativar = VerificaAcessoMenu(kNivel1Improdutiva, kNivel2Improdutiva, kNivel3Improdutiva, QStringLiteral("Inativar Coletas Improdutivas"));
    PageControl1->setTabVisible(PageControl1->indexOf(TabGerarNovaColeta), gerar);
    btnCobrarColeta->setEnabled(cobrar);
    PageControl1->setTabVisible(PageControl1->indexOf(TabInativas), inativar);
    // Starts on the first page the user may see. The charge page is the fallback because no right
    // hides it.
    PageControl1->setCurrentWidget(gerar ? TabGerarNovaColeta : TabCobrarColeta);
    // All three lists are opened, those of hidden pages included, so later handlers find them
    // active.
    abreLista(*QryGerarNovaColeta);
    abreLista(*QryCobrarColeta);
    abreLista(*QryInativas);
}

// Reopens a list for one key. Called without keys it passes two nulls, which is how the screen
// asks for the unfiltered list. The values are positional: group first, pick-up second, as the
// parameters stand in the queries.
void TFColetaImprodutiva::abreLista(korv::db::Dataset& lista, const QVariant& grupo, const QVariant& coleta)
{
    // Closed first so that open runs the query again with the new values instead of keeping the
    // old rows.
    lista.close();
    lista.setParamValues({grupo, coleta});
    lista.open();
}

// Runs the lookup over a view and narrows the list to the chosen pick-up. Choosing group 3 and
// pick-up 1520, for example, reopens the list with (3, 1520).
void TFColetaImprodutiva::pesquisa(korv::db::Dataset& lista, const QString& titulo, const QString& visao,
                                   const QString& colunas)
{
    PesquisaConfiguravel config;
    config.config.titulo = titulo;
    config.config.tabela = visao;
    config.config.colunas = colunas;
    config.config.campos = QStringLiteral("grupo,coleta,cnpj_remetente");
    config.config.campoChave = QStringLiteral("coleta");
    // These names must match the aliases in the colunas text of both callers, "grupo as [Grupo]"
    // and "coleta as [Coleta]".
    config.config.retornos = {QStringLiteral("Grupo"), QStringLiteral("Coleta")};
    config.rotulos = {QStringLiteral("Grupo Coleta"), QStringLiteral("Coleta"), QStringLiteral("CNPJ Remetente")};
    config.ocultaFiltro1 = true;
    // The lookup returns the first value, the group, directly; the second, the pick-up number, is
    // left in the global RetornoPesquisa2 and is read right after.
    const QString grupo = AbrePesquisaConfiguravel(this, config).trimmed();
    bool numero = false;
    const int g = grupo.toInt(&numero);
    const int c = RetornoPesquisa2.trimmed().toInt();
    // A cancelled lookup gives an empty group. That, like a group that is not a number, brings the
    // whole list back and drops an earlier filter.
    if (grupo.isEmpty() || !numero)
        abreLista(lista);
    else
        abreLista(lista, g, c);
}

void TFColetaImprodutiva::btnpesq1Click()
{
    pesquisa(*QryGerarNovaColeta, QStringLiteral("Pesquisa de Coletas Improdutivas - Gerar Nova Coleta"),
             QStringLiteral("dbo.view_coleta_improdutiva_gerar_nova_coleta"),
             QString::fromUtf8("grupo as [Grupo], coleta as [Coleta], dt_inclusao_pendencia as [Dt. Inclusão Pendência], "
                               "cnpj_remetente as [CNPJ Remetente], nome_remetente as [Nome Remetente], "
                               "dt_para_coleta as [Dt. Para Coleta]"));
}

void TFColetaImprodutiva::btnpesq2Click()
{
    pesquisa(*QryCobrarColeta, QStringLiteral("Pesquisa de Coletas Improdutivas - Cobrar Coleta"),
             QStringLiteral("dbo.view_coleta_improdutiva_cobrar_coleta"),
             QString::fromUtf8("grupo as [Grupo], coleta as [Coleta], dt_inclusao as [Dt. Inclusão], "
                               "gerar_nova_coleta as [Gerar Nova Coleta], grupo_coleta_nova as [Grupo Coleta Nova], "
                               "coleta_nova as [Coleta Nova], cnpj_remetente as [CNPJ Remetente], "
                               "nome_remetente as [Nome Remetente]"));
}

void TFColetaImprodutiva::RemoverFiltro1Click()
{
    abreLista(*QryGerarNovaColeta);
}

void TFColetaImprodutiva::MenuItem1Click()
{
    abreLista(*QryCobrarColeta);
}

// Asks a yes/no question with No as the default button, so pressing Enter without reading answers
// No. Anything but IDYES counts as No.
bool TFColetaImprodutiva::perguntaSim(const QString& pergunta)
{
    return MensagemTitulo(this, pergunta, QStringLiteral("Korvelta"),
                          MB_YESNO | MB_DEFBUTTON2 | MB_ICONWARNING | MB_TOPMOST) == IDYES;
}

// Records the decision on a new pick-up for the current row. No is a decision too: it is sent as
// "N", not treated as a cancelled click, so once the question is shown the function is called
// either way.
void TFColetaImprodutiva::BtnGerarNovaColetaClick()
{
    const QVariant grupo = chaveDaLinha(*QryGerarNovaColeta, QStringLiteral("COD_GRUPOEMPRESA_COLETA"));
    if (grupo.isNull()) {
        MensagemSistema(this, QStringLiteral("Selecione uma coleta!"));
        return;
    }
    // Both keys are read before the question and before any list is reopened, so the decision
    // applies to the row that was current at the click.
    const QVariant coleta = chaveDaLinha(*QryGerarNovaColeta, QStringLiteral("NUMERO_COLETA"));
    const QString decisao = perguntaSim(QStringLiteral("Deseja Gerar Nova Coleta?")) ? QStringLiteral("S") : QStringLiteral("N");
    FDMDataBase->ADODatabase->execute(
        QStringLiteral("select dbo.stored_coleta_improdutiva_gera_nova_coleta(:g, :c, :d, :u)"),
        {grupo, coleta, decisao, UsuarioLogadoCurto.left(10)});
    // Both work lists are read again, since the charge list also shows whether a new pick-up is to
    // be made and its number. They come back unfiltered.
    abreLista(*QryGerarNovaColeta);
    abreLista(*QryCobrarColeta);
}

// Records the charge decision for the current row. Yes goes straight to the database; No may first
// need a reason, and the database says whether it does for this pick-up.
void TFColetaImprodutiva::btnCobrarColetaClick()
{
    const QVariant grupo = chaveDaLinha(*QryCobrarColeta, QStringLiteral("COD_GRUPOEMPRESA_COLETA"));
    if (grupo.isNull()) {
        MensagemSistema(this, QStringLiteral("Selecione uma coleta!"));
        return;
    }
    const QVariant coleta = chaveDaLinha(*QryCobrarColeta, QStringLiteral("NUMERO_COLETA"));
    const QString decisao = perguntaSim(QStringLiteral("Deseja Cobrar esta Coleta?")) ? QStringLiteral("S") : QStringLiteral("N");
    korv::db::Connection& conexao = *FDMDataBase->ADODatabase;
    if (decisao == QStringLiteral("N")) {
        // The answer is "S" when a reason is required; any other value, an empty one included,
        // skips the question.
        const QString exige =
            conexao
                .queryValue(QStringLiteral("select exige_justificativa from "
                                           "dbo.stored_coleta_improdutiva_verifica_justificativa_cobranca(:g, :c)"),
                            {grupo, coleta})
                .toString();
        if (exige == QStringLiteral("S")) {
            TFLogAlteracao::Pedido pedido;
            pedido.tipoMotivo = kTipoMotivoColetaImprodutiva;
            pedido.mensagem = QString::fromUtf8("Informe o motivo para não cobrar a coleta improdutiva");
            pedido.titulo = QStringLiteral("Coleta Improdutiva");
            // The clerk may not cancel the reason dialog. It comes before the decision is written,
            // so the reason is asked for while the pick-up is still undecided.
            pedido.permiteCancelar = false;
            TFLogAlteracao::CriaLogAlteracao(this, pedido);
        }
    }
    // Reached for both answers, with the user's short name cut to ten characters.
    conexao.execute(QStringLiteral("select dbo.stored_coleta_improdutiva_cobrar_coleta(:g, :c, :d, :u)"),
                    {grupo, coleta, decisao, UsuarioLogadoCurto.left(10)});
    abreLista(*QryCobrarColeta);
}

// Opens a pick-up in its own form. Either key being null means there is nothing to open, as on a
// charge row whose new pick-up has not been made, and the call does nothing.
void TFColetaImprodutiva::abreColeta(const QVariant& grupo, const QVariant& numero)
{
    if (grupo.isNull() || numero.isNull())
        return;
    auto* tela = new TFCadColeta;
    // The key has to be set before PesquisarClick, which searches with it; the form is shown only
    // after that.
    tela->setChaveColeta(grupo.toInt(), numero.toInt());
    tela->PesquisarClick();
    MostraFormulario(tela, true);
}

void TFColetaImprodutiva::DBGridGerarNovaColetaDblClick()
{
    abreColeta(chaveDaLinha(*QryGerarNovaColeta, QStringLiteral("COD_GRUPOEMPRESA_COLETA")),
               chaveDaLinha(*QryGerarNovaColeta, QStringLiteral("NUMERO_COLETA")));
}

void TFColetaImprodutiva::DBGridCobrarColetaDblClick()
{
    abreColeta(chaveDaLinha(*QryCobrarColeta, QStringLiteral("COD_GRUPOEMPRESA_COLETA")),
               chaveDaLinha(*QryCobrarColeta, QStringLiteral("NUMERO_COLETA")));
}

void TFColetaImprodutiva::DBGridInativasDblClick()
{
    abreColeta(chaveDaLinha(*QryInativas, QStringLiteral("COD_GRUPOEMPRESA_COLETA")),
               chaveDaLinha(*QryInativas, QStringLiteral("NUMERO_COLETA")));
}

// Opens the pick-up made to replace the row's one, so it reads the two "new" columns. A
// double-click on the same row opens the original instead.
void TFColetaImprodutiva::AbrirColetaNova1Click()
{
    abreColeta(chaveDaLinha(*QryCobrarColeta, QStringLiteral("COD_GRUPOEMPRESA_COLETA_NOVA")),
               chaveDaLinha(*QryCobrarColeta, QStringLiteral("COD_COLETA_NOVA")));
}

void TFColetaImprodutiva::btnImportarClick()
{
    // Static, so the layout is built on the first import and reused. The three columns name the
    // pick-up's key and its inactive mark.
    static const LayoutImportacao layout{
        .nome = QStringLiteral("ImportacaoColetaImprodutiva"),
        .tabelaReal = QStringLiteral("dbo.planilha_coleta_improdutiva_inativar"),
        .colunas = {QStringLiteral("COD_GRUPOEMPRESA_COLETA"), QStringLiteral("NUMERO_COLETA"), QStringLiteral("INATIVO")},
        .procedimento = QStringLiteral("STORED_IMPORTA_COLETA_IMPRODUTIVA_INATIVAR")};
    // A false result ends here with the work lists untouched. The inactive list is handed to the
    // import itself, which is why only the other two are reopened below.
    if (!ImportaPlanilhaTela(this, *FDMDataBase->ADODatabase, layout, QryInativas))
        return;
    // The pick-ups set inactive leave the two work lists too.
    abreLista(*QryGerarNovaColeta);
    abreLista(*QryCobrarColeta);
}

void TFColetaImprodutiva::MenuItem2Click()
{
    // The menu stands for the grid to export: PopupInativas is attached to the inactive grid
    // alone.
    ExportaGridsDoMenu(this, PopupInativas);
}
