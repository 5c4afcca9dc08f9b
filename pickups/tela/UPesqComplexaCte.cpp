/*
 * Builds the CT-e search screen in code and runs it on one dataset, QryCte, which both feeds the
 * grid and supplies the row acted on. The filter edits, typed or filled by the lookups beside
 * them, are read only when PesquisarClick binds them and reopens the query. A double-click then
 * takes the group and ND number from the current row and opens that document, while the grid's
 * menu exports the list. Both actions first test that the query is open, because the screen starts
 * with no search run.
 */
#include "pickups/tela/UPesqComplexaCte.h"
#include "pickups/tela/UFuncoesArmazem.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreDocumento.h"
#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UFuncoesNegocio.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"

using korv::db::Dataset;

TFPesqComplexaCte::TFPesqComplexaCte(QWidget* parent)
    : korv::ui::Form(parent, Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FPesqComplexaCte"));
    setWindowTitle(QStringLiteral("Pesquisa de CT-e"));
    setKeyPreview(true);
    setKeyFilter(FiltraTecla);
    // The values are bound by position, so the list in PesquisarClick must keep the order grp,
    // num, pag, rem, sessao. The dataset is only created here and is not opened until the first
    // search.
    QryCte = new Dataset(FDMDataBase->ADODatabase,
                         QStringLiteral("select * from dbo.stored_pesquisa_cte(:grp, :num, :pag, :rem, :sessao)"), this);
    auto* raiz = new QVBoxLayout(this);
    auto* filtros = new QGridLayout;
    edtFiltro1 = campoArmazem(this, "edtFiltro1", 90);
    MaiusculasAoDigitar(edtFiltro1);
    edtGrupo = campoArmazem(this, "edtGrupo", 60);
    edtCnpjPagador = campoArmazem(this, "edtCnpjPagador", 140, true);
    edtCnpjRemetente = campoArmazem(this, "edtCnpjRemetente", 140, true);
    // Makes one small "..." button beside a filter; its click is wired at the end, once all the
    // controls exist.
    auto lupa = [this](const char* nome) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setText(QStringLiteral("..."));
        return b;
    };
    SB_PesqGrupo = lupa("SB_PesqGrupo");
    SB_PesqCnpjPagador = lupa("SB_PesqCnpjPagador");
    SpeedButton1 = lupa("SpeedButton1");
    // c is the next free grid column. A label shares the column of its edit, and a lookup button
    // takes one more: the CT-e number sits in column 0, the group in 1 with its button in 2, the
    // payer in 3 and 4, the sender in 5 and 6, which leaves 7 and 8 for Localizar and Sair.
    int c = 0;
    for (auto [rotulo, e, b] : std::initializer_list<std::tuple<const char*, QLineEdit*, QToolButton*>>{
             {"Número CT-e", edtFiltro1, nullptr}, {"Grupo", edtGrupo, SB_PesqGrupo},
             {"CNPJ Pagador", edtCnpjPagador, SB_PesqCnpjPagador}, {"CNPJ Remetente", edtCnpjRemetente, SpeedButton1}}) {
        filtros->addWidget(new QLabel(QString::fromUtf8(rotulo), this), 0, c);
        filtros->addWidget(e, 1, c++);
        if (b)
            filtros->addWidget(b, 1, c++);
    }
    Localizar = botaoArmazem(this, "Localizar", QStringLiteral("Localizar"));
    Sair = botaoArmazem(this, "Sair", QStringLiteral("&Sair"));
    filtros->addWidget(Localizar, 1, c++);
    filtros->addWidget(Sair, 1, c++);
    raiz->addLayout(filtros);
    // Each pair is a field name of the query result and its heading. The double-click depends on
    // COD_GRUPOEMPRESA and NUMERO_ND being in that result, whether or not they stay visible as
    // columns.
    std::vector<korv::ui::GridColumn> colunas;
    for (auto [campo, titulo] : std::initializer_list<std::pair<const char*, const char*>>{
             {"nr_cte", "Nr. Cte"}, {"dt_EmissaoCTe", "Dt. Emissão"}, {"SIGLA_GRUPOEMPRESA", "Grupo"},
             {"REM_NOME", "Rem. Nome"}, {"REM_COD_CNPJ_CPF", "Rem. CNPJ"}, {"PAGADOR_FRETE", "CNPJ Pagador"},
             {"PAGADOR_FRETE_NOME", "Pagador"}, {"COD_GRUPOEMPRESA", "Grupo ND"}, {"NUMERO_ND", "ND"},
             {"VALOR_TOT_NOTA_FISCAL", "Valor NF"}, {"DATA_EMISSAO", "Dt. ND"}, {"EXT_DATA_ENTREGA_REALIZADA", "Dt. Entrega ND"},
             {"EXT_RECEBEDOR", "Recebedor"}, {"REM_SIGLAAEREA", "Rem Sig."}, {"DEST_SIGLAAEREA", "Dest Sig."},
             {"rem_cidade", "Rem Cidade"}, {"rem_estado", "Rem Estado"}, {"dest_cidade", "Dest Cidade"},
             {"dest_estado", "Dest Estado"}, {"rem_endereco", "Rem Endereço"}, {"dest_endereco", "Dest Endereço"},
             {"dest_nome", "Dest Nome"}, {"dest_cod_cnpj_cpf", "Dest CNPJ"}, {"valor_tot_frete_nd", "Tot. Frete ND"},
             {"quant_tot_pesotaxado", "Peso Taxado"}, {"ds_servico", "Serviço"}, {"NOTAS", "NFs"}})
        colunas.push_back({QString::fromUtf8(campo), QString::fromUtf8(titulo)});
    DBGrid_Nivel1 = CriaGradeLista(this, QStringLiteral("DBGrid_Nivel1"), QryCte, colunas);
    // Exportar2Click hands this menu, not the grid, to the export, so the menu must stay attached
    // to the grid through setPopupMenu.
    PopupExportar = new QMenu(DBGrid_Nivel1);
    QAction* exportar = PopupExportar->addAction(QStringLiteral("Exportar"));
    exportar->setObjectName(QStringLiteral("Exportar2"));
    connect(exportar, &QAction::triggered, this, [this] { ExecutaAcao(this, [this] { Exportar2Click(); }); });
    DBGrid_Nivel1->setPopupMenu(PopupExportar);
    raiz->addWidget(DBGrid_Nivel1, 1);
    AoClicar(Localizar, this, [this] { PesquisarClick(); });
    AoClicar(Sair, this, [this] { close(); });
    AoClicar(SB_PesqGrupo, this, [this] { SB_PesqGrupoClick(); });
    AoClicar(SB_PesqCnpjPagador, this, [this] { SB_PesqCnpjPagadorClick(); });
    AoClicar(SpeedButton1, this, [this] { SpeedButton1Click(); });
    connect(DBGrid_Nivel1, &korv::ui::DBGrid::doubleClicked, this, [this] { ExecutaAcao(this, [this] { DBGrid_Nivel1DblClick(); }); });
    resize(1100, 520);
}

void TFPesqComplexaCte::SB_PesqGrupoClick()
{
    // An empty result means no group was chosen, and the one already in the edit is kept.
    const QString grupo = AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoEmpresa"));
    if (!grupo.isEmpty())
        edtGrupo->setText(grupo);
}

// Shared by the payer and sender buttons, which differ only in the edit passed as destino. The
// edit is written only when a client comes back, so leaving the lookup without a choice keeps its
// earlier content.
void TFPesqComplexaCte::SB_PesqCnpjClick(QLineEdit* destino)
{
    // Results 1 and 2 are shared globals; clearing them first keeps values of an earlier lookup
    // from being taken for this one.
    LimpaRetornoPesquisa(1, 2);
    PesquisaConfiguravel pesquisa{{.titulo = QStringLiteral("Pesquisa de Cliente"),
                                   .retornos = {QStringLiteral("CODIGO_CNPJ_CPF"), QStringLiteral("NOME")},
                                   .tabela = QStringLiteral("CLIENTE"),
                                   .colunas = QStringLiteral("CODIGO_CNPJ_CPF,NOME"),
                                   .campos = QStringLiteral("CODIGO_CNPJ_CPF,NOME"),
                                   .campoChave = QStringLiteral("CODIGO_CNPJ_CPF"),
                                   .ordem = QStringLiteral("CODIGO_CNPJ_CPF,NOME")},
                                  {QStringLiteral("CNPJ do Cliente"), QStringLiteral("Razão Social/Nome")}};
    const QString cnpj = AbrePesquisaConfiguravel(this, pesquisa);
    if (!cnpj.isEmpty())
        destino->setText(cnpj.trimmed());
}

void TFPesqComplexaCte::SB_PesqCnpjPagadorClick()
{
    SB_PesqCnpjClick(edtCnpjPagador);
}

void TFPesqComplexaCte::SpeedButton1Click()
{
    SB_PesqCnpjClick(edtCnpjRemetente);
}

void TFPesqComplexaCte::PesquisarClick()
{
    // The override cursor is a stack in Qt, so each set needs exactly one restore: the catch does
    // it on failure, the last line on success. The exception is then rethrown for the caller to
    // handle.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Turns blank text into a null QVariant, and other text into its trimmed form.
    const auto nulo = [](const QLineEdit* e) { return e->text().trimmed().isEmpty() ? QVariant() : QVariant(e->text().trimmed()); };
    try {
        // Closed before the new values are bound, so rows of the previous search are not kept if
        // the new one fails to open.
        QryCte->close();
        // Blank filters do not all travel alike: an empty group or CT-e number goes as null, while
        // an empty payer or sender goes as an empty string. The database function has to accept
        // both forms. A group typed as " 12 " is trimmed and bound as the integer 12.
        QryCte->setParamValues({edtGrupo->text().trimmed().isEmpty() ? QVariant() : QVariant(edtGrupo->text().trimmed().toInt()),
                                nulo(edtFiltro1), edtCnpjPagador->text().trimmed(), edtCnpjRemetente->text().trimmed(),
                                SessaoWebUsuario()});
        QryCte->open();
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
}

void TFPesqComplexaCte::DBGrid_Nivel1DblClick()
{
    // Without a current row there are no field values to read, so a double-click before a search,
    // or on an empty result, does nothing.
    if (!QryCte->isActive() || QryCte->isEmpty())
        return;
    // The search window is minimised, not closed, so its result is still there after the document
    // has been opened.
    showMinimized();
    AbreDocumentoGrupo(this, QStringLiteral("E"), QryCte->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asInteger(),
                       QryCte->fieldByName(QStringLiteral("NUMERO_ND")).asInteger());
}

void TFPesqComplexaCte::Exportar2Click()
{
    // The test is whether a search has been opened, not how many rows it found.
    if (!QryCte->isActive()) {
        MensagemSistema(this, QStringLiteral("Não há registros para exportar. Por favor efetue a consulta!"), MB_ICONINFORMATION);
        return;
    }
    ExportaGridsDoMenu(this, PopupExportar);
}
