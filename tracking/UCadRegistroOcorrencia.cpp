/*
 * Builds the window where an occurrence is registered against a shipping document, and turns its
 * clicks and field exits into calls on the record object m_registro. That object holds the state,
 * and its Acao is "I" while including, "A" while altering and empty when nothing is being edited.
 * After a change of state the handlers redraw with mostraRegistro, which overwrites typed fields,
 * and then run habilita, which reads Acao to decide what can be used. When the record itself needs
 * a message or a choice, it calls back through the hooks set in instalaGanchos. Lookup dialogs
 * answer through the global RetornoPesquisa strings, which must be read before another lookup
 * replaces them.
 */
#include "tracking/UCadRegistroOcorrencia.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/URelatorio.h"
#include "forms/UFuncoesTela.h"
#include "forms/UComboGeral.h"
#include "forms/URadioComboGeral.h"
#include "manifests/tela/UPesqComplexaRomaneio.h"
#include "platform/db/Dataset.h"
#include "platform/report/Relatorio.h"
#include "platform/ui/Look.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "tracking/UAbaEmailSac.h"
#include "tracking/UCadRegistroOcorrenciaDadosRequeridos.h"
#include "tracking/UResolverRegistroOcorrencia.h"

namespace {

// The parent owns the button. The object name is what findChild and style sheets use to reach it.
QPushButton* botaoRegistro(QWidget* pai, const QString& nome, const QString& texto)
{
    auto* botao = new QPushButton(texto, pai);
    botao->setObjectName(nome);
    return botao;
}

// A tamanho of 0 leaves Qt's own length limit in place.
QLineEdit* editRegistro(QWidget* pai, const QString& nome, int tamanho = 0)
{
    auto* edit = new QLineEdit(pai);
    edit->setObjectName(nome);
    if (tamanho > 0)
        edit->setMaxLength(tamanho);
    return edit;
}

// NoInsert keeps Enter from adding typed text to an editable list. The checks that look the text
// up with findText rely on the list holding just the entries it was filled with.
QComboBox* comboRegistro(QWidget* pai, const QString& nome, bool editavel)
{
    auto* combo = new QComboBox(pai);
    combo->setObjectName(nome);
    combo->setEditable(editavel);
    if (editavel)
        combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

// The Pareto letters of the type dialog's responsibilities, in the order of its items.
const QString kLetrasPareto = QStringLiteral("RTDFCAS");

}  // namespace

// The record is created in the initialiser list because montaTela already binds grids to its
// datasets and fills a combo from its Conteudos. habilita runs last, when every widget it touches
// exists and Acao can be read.
TFCadRegistroOcorrencia::TFCadRegistroOcorrencia(QWidget* parent)
    : korv::ui::Form(parent), m_registro(std::make_unique<TRegistroOcorrencia>(*FDMDataBase->ADODatabase))
{
    montaTela();
    instalaGanchos();
    habilita();
}

// Defaulted here, where TRegistroOcorrencia is a complete type, as the deleter of the unique_ptr
// requires.
TFCadRegistroOcorrencia::~TFCadRegistroOcorrencia() = default;

// Called once, from the constructor. Widgets are created first and signals connected at the end,
// since the handlers reach across the whole form.
void TFCadRegistroOcorrencia::montaTela()
{
    setObjectName(QStringLiteral("FCadRegistroOcorrencia"));
    setWindowTitle(QStringLiteral("Lançamento de Ocorrências"));
    auto* layout = new QVBoxLayout(this);
    auto* barra = new QToolBar(this);
    barra->setObjectName(QStringLiteral("ToolBar"));
    Incluir = botaoRegistro(barra, QStringLiteral("Incluir"), QStringLiteral("&Novo"));
    Alterar = botaoRegistro(barra, QStringLiteral("Alterar"), QStringLiteral("&Alterar"));
    Gravar = botaoRegistro(barra, QStringLiteral("Gravar"), QStringLiteral("&Gravar"));
    Cancelar = botaoRegistro(barra, QStringLiteral("Cancelar"), QStringLiteral("&Cancelar"));
    Pesquisar = botaoRegistro(barra, QStringLiteral("Pesquisar"), QStringLiteral("&Pesquisar"));
    Imprimir = botaoRegistro(barra, QStringLiteral("Imprimir"), QStringLiteral("&Imprimir"));
    btnResolver = botaoRegistro(barra, QStringLiteral("btnResolver"), QStringLiteral("&Resolver"));
    Sair = botaoRegistro(barra, QStringLiteral("Sair"), QStringLiteral("Sair"));
    CkVisualizar = new QCheckBox(QStringLiteral("Visualizar Impressão"), barra);
    CkVisualizar->setObjectName(QStringLiteral("CkVisualizar"));
    // Printing starts out going to the preview window. ImprimeOcorrencia clears the box to print
    // directly.
    CkVisualizar->setChecked(true);
    for (QWidget* w : std::initializer_list<QWidget*>{Incluir, Alterar, Gravar, Cancelar, Pesquisar, Imprimir, btnResolver, Sair, CkVisualizar})
        barra->addWidget(w);
    // The tool bar takes no focus, so that pressing it does not first leave the number field
    // (which would load the document typed).
    for (QWidget* w : std::initializer_list<QWidget*>{Incluir, Alterar, Gravar, Cancelar, Pesquisar, Imprimir, btnResolver, Sair})
        w->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(barra);

    auto* painel = new QWidget(this);
    auto* grade = new QGridLayout(painel);
    CbTpDoc = comboRegistro(painel, QStringLiteral("CbTpDoc"), false);
    CbTpDoc->addItems(TRegistroOcorrencia::TiposDocumento());
    Edt_Grupo = editRegistro(painel, QStringLiteral("Edt_Grupo"), 3);
    MaiusculasAoDigitar(Edt_Grupo);
    SB_Grupo = botaoRegistro(painel, QStringLiteral("SB_Grupo"), QStringLiteral("..."));
    EdtTranspGrupo = editRegistro(painel, QStringLiteral("EdtTranspGrupo"));
    korv::ui::makeReadOnly(EdtTranspGrupo);  // the name the group lookup fills
    EdtNum_Doc = editRegistro(painel, QStringLiteral("EdtNum_Doc"), 15);
    // Digits only, at most 15; backspace always works.
    EdtNum_Doc->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,15}")), EdtNum_Doc));
    Executar = botaoRegistro(painel, QStringLiteral("Executar"), QStringLiteral("Executar"));
    // The code combo accepts typing, so its text may match no entry. cbProvidencia stays disabled
    // because it is not chosen by hand: it shows the row with the same index as the code.
    cbOcorrencia = comboRegistro(painel, QStringLiteral("cbOcorrencia"), true);
    cbProvidencia = comboRegistro(painel, QStringLiteral("cbProvidencia"), false);
    cbProvidencia->setEnabled(false);
    CbSolucao = comboRegistro(painel, QStringLiteral("CbSolucao"), true);
    CbSolucao->addItems(TRegistroOcorrencia::Solucoes());
    // Adding items to an empty combo selects the first one. The -1 undoes that, so no solution
    // appears chosen before the clerk picks one.
    CbSolucao->setCurrentIndex(-1);
    BtnStatus = botaoRegistro(painel, QStringLiteral("BtnStatus"), QString());
    LblStatus = new QLabel(painel);
    LblStatus->setObjectName(QStringLiteral("LblStatus"));
    CbCtCarga = comboRegistro(painel, QStringLiteral("CbCtCarga"), false);
    CbCtCarga->addItems(m_registro->Conteudos);
    CbCtCarga->setCurrentIndex(-1);
    EdtReclamante = editRegistro(painel, QStringLiteral("EdtReclamante"), 30);
    EdtReclamanteFone = editRegistro(painel, QStringLiteral("EdtReclamanteFone"), 40);

    grade->addWidget(CriaRotulo(painel, QStringLiteral("LblTpDoc"), QStringLiteral("Documento")), 0, 0);
    grade->addWidget(CbTpDoc, 1, 0);
    grade->addWidget(Edt_Grupo, 1, 1);
    grade->addWidget(SB_Grupo, 1, 2);
    grade->addWidget(EdtTranspGrupo, 1, 3);
    grade->addWidget(EdtNum_Doc, 1, 4);
    grade->addWidget(Executar, 1, 5);
    grade->addWidget(CriaRotulo(painel, QStringLiteral("LblOcorrencia"), QStringLiteral("Ocorrência")), 2, 0);
    grade->addWidget(cbOcorrencia, 3, 0, 1, 3);
    grade->addWidget(CriaRotulo(painel, QStringLiteral("LblProvidencia"), QStringLiteral("&Providência")), 2, 3);
    grade->addWidget(cbProvidencia, 3, 3, 1, 3);
    grade->addWidget(CriaRotulo(painel, QStringLiteral("LblSolucao"), QStringLiteral("Solução")), 4, 0);
    grade->addWidget(CbSolucao, 5, 0);
    grade->addWidget(BtnStatus, 5, 1);
    grade->addWidget(LblStatus, 5, 2, 1, 2);
    grade->addWidget(CriaRotulo(painel, QStringLiteral("LblConteudo"), QStringLiteral("Conteúdo da Carga")), 4, 4);
    grade->addWidget(CbCtCarga, 5, 4, 1, 2);
    grade->addWidget(CriaRotulo(painel, QStringLiteral("LblReclamante"), QStringLiteral("&Nome")), 6, 0);
    grade->addWidget(EdtReclamante, 7, 0, 1, 3);
    grade->addWidget(CriaRotulo(painel, QStringLiteral("LblReclamanteFone"), QStringLiteral("&Fone")), 6, 3);
    grade->addWidget(EdtReclamanteFone, 7, 3, 1, 3);
    // Who registered and who last saved the record, and whether its last save ran to the end.
    const std::pair<const char*, const char*> cabecalho[] = {{"Data Emissão", "emissao"},     {"Resp.Inf.", "usuario"},
                                                             {"Data Solução", "dt_chegada"},  {"Resp.Sol.", "resp_baixa"},
                                                             {"Data Inclusão", "dh_inclusao"}, {"Transação", "status_transacao"}};
    int coluna = 0;
    for (const auto& [rotulo, campo] : cabecalho) {
        auto* edit = editRegistro(painel, QStringLiteral("DbEdt_") + QLatin1String(campo));
        edit->setReadOnly(true);
        // Each edit is kept beside its field name, so mostraRegistro can fill the whole header in
        // one loop. A new header field needs just an entry in the table above.
        m_camposCabecalho.append({QLatin1String(campo), edit});
        grade->addWidget(CriaRotulo(painel, QStringLiteral("Lbl_") + QLatin1String(campo), QString::fromUtf8(rotulo)), 8,
                         coluna);
        grade->addWidget(edit, 9, coluna++);
    }
    layout->addWidget(painel);

    PgInferior = new QTabWidget(this);
    PgInferior->setObjectName(QStringLiteral("PgInferior"));
    auto* abaHist = new QWidget(PgInferior);
    auto* hist = new QVBoxLayout(abaHist);
    GridHistorico = CriaGradeLista(abaHist, QStringLiteral("GridHistorico"), m_registro->QryHistoric,
                                   {{.fieldName = QStringLiteral("OPERACAO"), .title = QStringLiteral("Operação")},
                                    {.fieldName = QStringLiteral("DATA_HORA"), .title = QStringLiteral("Data/Hora")},
                                    {.fieldName = QStringLiteral("USUARIO"), .title = QStringLiteral("Usuário")},
                                    {.fieldName = QStringLiteral("RESULTADO"), .title = QStringLiteral("Resultado")}});
    MemoResumo = new QPlainTextEdit(abaHist);
    MemoResumo->setObjectName(QStringLiteral("MemoResumo"));
    MemoResumo->setReadOnly(true);
    MemoObs = new QPlainTextEdit(abaHist);
    MemoObs->setObjectName(QStringLiteral("MemoObs"));
    hist->addWidget(GridHistorico);
    hist->addWidget(MemoResumo);
    hist->addWidget(CriaRotulo(abaHist, QStringLiteral("LblObs"), QStringLiteral("&Adicionar observação:")));
    hist->addWidget(MemoObs);
    PgInferior->addTab(abaHist, QStringLiteral("&Hist."));
    auto* abaObs = new QWidget(PgInferior);
    auto* obs = new QVBoxLayout(abaObs);
    GridObs = CriaGradeLista(abaObs, QStringLiteral("GridObs"), m_registro->qry_Historico_Ocorrencia,
                             {{.fieldName = QStringLiteral("SEQ"), .title = QStringLiteral("Seq.")},
                              {.fieldName = QStringLiteral("USUARIO"), .title = QStringLiteral("Usuário")},
                              {.fieldName = QStringLiteral("DT_HORA"), .title = QStringLiteral("Data/Hora")},
                              {.fieldName = QStringLiteral("TEXTO"), .title = QString()},
                              {.fieldName = QStringLiteral("DT_VALIDACAO"), .title = QStringLiteral("Dt.Aferição")},
                              {.fieldName = QStringLiteral("USUA_VALIDACAO"), .title = QStringLiteral("Resp.Validação")}});
    ckAferida = new QCheckBox(QStringLiteral("Aferido"), abaObs);
    ckAferida->setObjectName(QStringLiteral("ckAferida"));
    ckAferida->setToolTip(QStringLiteral("Registro de Ocorrência Aferido"));
    obs->addWidget(GridObs);
    obs->addWidget(ckAferida);
    PgInferior->addTab(abaObs, QStringLiteral("Hist. Ocor."));
    GridNF = CriaGradeLista(PgInferior, QStringLiteral("GridNF"), m_registro->QryNF,
                            {{.fieldName = QStringLiteral("NUMERO_NOTAFISCAL"), .title = QStringLiteral("Número")},
                             {.fieldName = QStringLiteral("DATA_NOTAFISCAL"), .title = QStringLiteral("Emissão")},
                             {.fieldName = QStringLiteral("DOC"), .title = QStringLiteral("Documento")},
                             {.fieldName = QStringLiteral("REM_NOME"), .title = QStringLiteral("Expedidor")}});
    PgInferior->addTab(GridNF, QStringLiteral("&NF"));
    auto* abaCliente = new QWidget(PgInferior);
    auto* cliente = new QVBoxLayout(abaCliente);
    LblRemetente = new QLabel(abaCliente);
    LblRemetente->setObjectName(QStringLiteral("LblRemetente"));
    LblDestinatario = new QLabel(abaCliente);
    LblDestinatario->setObjectName(QStringLiteral("LblDestinatario"));
    cliente->addWidget(LblRemetente);
    cliente->addWidget(LblDestinatario);
    cliente->addStretch();
    PgInferior->addTab(abaCliente, QStringLiteral("&Cliente"));
    DbGridNd = CriaGradeLista(PgInferior, QStringLiteral("DbGridNd"), m_registro->dsND, {});
    // The grid is created without columns because they depend on what dsND is listing.
    // colunasGradeND sets them here and again whenever that may have changed.
    colunasGradeND();
    // This tab has index 4 and "Hist." has index 0. The handlers select them by those numbers, so
    // adding or moving a tab ahead of this one means changing every setCurrentIndex on PgInferior.
    PgInferior->addTab(DbGridNd, QStringLiteral("&ND"));
    AbaEmail = new TAbaEmailSac(*this, PgInferior);
    PgInferior->addTab(AbaEmail, QStringLiteral("&Email"));
    // These three grids share the popup menu owned by the e-mail tab. The signal gives a position
    // local to the grid and popup expects a screen position, hence mapToGlobal.
    for (QWidget* grade : {static_cast<QWidget*>(GridHistorico), static_cast<QWidget*>(GridNF),
                           static_cast<QWidget*>(DbGridNd)}) {
        grade->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grade, &QWidget::customContextMenuRequested, this,
                [this, grade](const QPoint& ponto) { AbaEmail->PopupMenu->popup(grade->mapToGlobal(ponto)); });
    }
    layout->addWidget(PgInferior, 1);

    AoClicar(Incluir, this, [this] { IncluirClick(); });
    AoClicar(Alterar, this, [this] { AlterarClick(); });
    AoClicar(Gravar, this, [this] { GravarClick(); });
    AoClicar(Cancelar, this, [this] { CancelarClick(); });
    AoClicar(Pesquisar, this, [this] { PesquisarClick(); });
    AoClicar(Imprimir, this, [this] { ImprimirClick(); });
    AoClicar(btnResolver, this, [this] { btnResolverClick(); });
    AoClicar(Sair, this, [this] { close(); });
    AoClicar(Executar, this, [this] { ExecutarClick(); });
    AoClicar(SB_Grupo, this, [this] { SB_GrupoClick(); });
    AoClicar(BtnStatus, this, [this] { BtnStatusClick(); });
    // Enter loads at once. ExecutarClick sets m_documentoCarregado, so leaving the field
    // afterwards does not load the same document again; IncluirClick clears the flag for the next
    // entry.
    connect(EdtNum_Doc, &QLineEdit::returnPressed, this, [this] { ExecutarClick(); });
    // Leaving the number loads the document once; Executar itself takes no focus for the same reason.
    Executar->setFocusPolicy(Qt::NoFocus);
    SB_Grupo->setFocusPolicy(Qt::NoFocus);
    AoSair(EdtNum_Doc, this, [this] {
        if (!m_documentoCarregado && !EdtNum_Doc->text().trimmed().isEmpty())
            ExecutarClick();
    });
    connect(DbGridNd, &korv::ui::DBGrid::doubleClicked, this, [this] { DbGridNdDblClick(); });
    connect(GridNF, &korv::ui::DBGrid::doubleClicked, this, [this] { GridNFDblClick(); });
    // The signal is clicked and not toggled because mostraAferida calls setChecked, which emits
    // toggled. With toggled, merely moving to another remark would run the validation.
    connect(ckAferida, &QCheckBox::clicked, this, [this] { ckAferidaClick(); });
    // The check box is not bound to the dataset. It has to be refreshed both when the current
    // remark changes and when the rows themselves are reloaded.
    connect(m_registro->qry_Historico_Ocorrencia, &korv::db::Dataset::scrolled, this, [this] { mostraAferida(); });
    connect(m_registro->qry_Historico_Ocorrencia, &korv::db::Dataset::dataSetChanged, this, [this] { mostraAferida(); });
    // lineEdit() exists only on an editable combo. Making either of these two combos non-editable
    // would hand AoSair a null pointer.
    AoSair(cbOcorrencia->lineEdit(), this, [this] { cbOcorrenciaExit(); });
    AoSair(CbSolucao->lineEdit(), this, [this] { CbSolucaoExit(); });
    // activated fires for a choice made by the user, not for setCurrentText. carregaNotaDaLinha
    // depends on this: it fills the number and then sets the kind, and a signal that also fired
    // for changes from code would wipe the number before it is loaded.
    connect(CbTpDoc, qOverload<int>(&QComboBox::activated), this, [this](int) {
        if (m_registro->Acao == QLatin1String("I"))
            EdtNum_Doc->clear();
    });
    resize(900, 700);
}

// Gives the record its way to talk to the user without knowing any widget. The lambdas that
// capture this stay valid because the form owns the record. The hooks that return an optional
// answer nullopt when nothing usable was chosen.
void TFCadRegistroOcorrencia::instalaGanchos()
{
    auto& tela = m_registro->tela;
    tela.mensagem = [this](const QString& texto, const QString& titulo, int icone) {
        MensagemTitulo(this, texto, titulo, MB_OK | icone);
    };
    // Any answer other than Yes counts as a refusal.
    tela.pergunta = [this](const QString& texto, const QString& titulo) {
        return MensagemTitulo(this, texto, titulo, MB_YESNO | MB_ICONQUESTION) == IDYES;
    };
    tela.escolheTipo = [this](const QString& tipoDocumento) -> std::optional<int> {
        // The types that apply to the kind, narrowed by the responsibility chosen in the dialog.
        const QString coluna = tipoDocumento == QStringLiteral("Conhecimento Aéreo") ? QStringLiteral("aplica_em_awb")
                               : tipoDocumento == QLatin1String("Ordem de Coleta") ? QStringLiteral("aplica_em_coleta")
                                                                                    : QStringLiteral("aplica_em_nd");
        // The first select takes the types of the document kind that have a code with the chosen
        // letter. If there are none, the second select returns all types of that kind, so choosing
        // a responsibility with no types shows the full list instead of an empty one. The column
        // name goes in through arg because a bind parameter cannot stand for a column; it is one
        // of the three literals above.
        const QString sql = QStringLiteral(
                                "with tipos as (select t.ds_tp_ocorr as ds, t.id_tp_ocorr as id from dbo.ocorrencia_tipo t "
                                "  where t.%1 and (:pareto = '' or exists (select 1 from dbo.codocorrencia_tipo ct "
                                "    join dbo.codocorrencia c on c.codigo = ct.cod_ocorrencia "
                                "    where ct.id_tp_ocorr = t.id_tp_ocorr and c.tp_pareto = :pareto2))) "
                                "select ds, id from tipos union all "
                                "select t.ds_tp_ocorr, t.id_tp_ocorr from dbo.ocorrencia_tipo t "
                                "  where t.%1 and not exists (select 1 from tipos) order by 1")
                                .arg(coluna);
        korv::db::Dataset tipos(FDMDataBase->ADODatabase, sql);
        // The letter occurs twice in the statement under two names, so two values are passed. Both
        // are empty until a responsibility is clicked, which gives the unfiltered list.
        tipos.setParamValues({QString(), QString()});
        TFRadioComboGeral dialogo(this, &tipos, QStringLiteral("Pesquisa de Tipos de Ocorrências"),
                                  QStringLiteral("Informe o Tipo de Ocorrência:"), QStringLiteral("ds"), false, false, true,
                                  QString());
        dialogo.rg->setTitle(QStringLiteral("Responsabilidade"));
        dialogo.rg->setItems({QStringLiteral("REMETENTE"), QStringLiteral("TRANSPORTADORA"), QStringLiteral("DESTINATÁRIO"),
                              QStringLiteral("FORÇA MAIOR"), QStringLiteral("CIA AÉREA"), QStringLiteral("KORVELTA/AGENTE"),
                              QStringLiteral("FISCALIZACAO")},
                             3);
        // A responsibility narrows the list to the types with a code of that Pareto letter.
        connect(dialogo.rg->grupo(), &QButtonGroup::idClicked, &dialogo, [&dialogo, &tipos](int indice) {
            // The position of the option picks the letter: index 3, "FORÇA MAIOR", gives "F".
            // Reordering the options without reordering kLetrasPareto would filter by the wrong
            // responsibility.
            const QString letra = kLetrasPareto.mid(indice, 1);
            // The query has to be closed and opened again for the new letters to take effect. The
            // combo is then refilled from the new rows.
            tipos.close();
            tipos.setParamValues({letra, letra});
            tipos.open();
            CarregaCombo(dialogo.cbLista, tipos, 0, {}, true, QString());
            // Leaves no type selected after the list changes, so the first row is not taken for a
            // choice.
            dialogo.cbLista->setCurrentIndex(-1);
        });
        // Cleared before the dialog so that a cancelled one leaves them empty. The toInt below
        // then fails and gives nullopt; otherwise the id left by an earlier lookup would be
        // returned as the chosen type.
        RetornoPesquisa1.clear();
        RetornoPesquisa2.clear();
        dialogo.Mostra();
        bool ok = false;
        const int id = RetornoPesquisa2.trimmed().toInt(&ok);
        return ok ? std::optional<int>(id) : std::nullopt;
    };
    // The hook returns nothing and does not look at how the dialog ended. The list, taken by
    // non-const reference, is the record's channel for the answers.
    tela.dadosRequeridos = [this](QList<DadoRequerido>& dados, bool resolvendo) {
        TFCadRegistroOcorrenciaDadosRequeridos dialogo(dados, resolvendo, this);
        dialogo.execModal();
    };
    // The id comes back in RetornoPesquisa2 and its text in RetornoPesquisa3. The id decides: if
    // it is not a number, the whole answer is nullopt and the text is ignored.
    tela.escolheCodigoCliente = [this](korv::db::Dataset& codigos, const QString& modelo)
        -> std::optional<std::pair<int, QString>> {
        RetornoPesquisa1.clear();
        RetornoPesquisa2.clear();
        RetornoPesquisa3.clear();
        TFComboGeral::CriaComboGeral(this, &codigos, QStringLiteral("Código de Ocorrência de Clientes"),
                                     QStringLiteral("Informe o Código de Ocorrência ") + modelo, QStringLiteral("CB"), false,
                                     false, true, true, QString());
        bool ok = false;
        const int id = RetornoPesquisa2.trimmed().toInt(&ok);
        return ok ? std::optional<std::pair<int, QString>>({id, RetornoPesquisa3}) : std::nullopt;
    };
    // A note is identified by group and number together, so an answer where either part is not a
    // number counts as no choice.
    tela.pesquisaNotaDespacho = []() -> std::optional<std::pair<int, int>> {
        RetornoPesquisa1.clear();
        RetornoPesquisa2.clear();
        AbreFormularioPorNome(QStringLiteral("TFPesqRapidaNotaDespacho"), true);
        bool grupoOk = false;
        bool numeroOk = false;
        const int grupo = RetornoPesquisa1.trimmed().toInt(&grupoOk);
        const int numero = RetornoPesquisa2.trimmed().toInt(&numeroOk);
        return grupoOk && numeroOk ? std::optional<std::pair<int, int>>({grupo, numero}) : std::nullopt;
    };
    // The method is called by name, so this code does not need the header of that form. The price
    // is that nothing is checked when compiling: AbreIndenizacao must stay invokable with three
    // QString parameters, or the call fails at run time with just a warning.
    tela.abreIndenizacao = [](const QString& tipo, const QString& sigla, const QString& numero) {
        QWidget* tela = AbreFormularioPorNome(QStringLiteral("TFCadIndenizadas"), false);
        if (tela)
            QMetaObject::invokeMethod(tela, "AbreIndenizacao", Q_ARG(QString, tipo), Q_ARG(QString, sigla),
                                      Q_ARG(QString, numero));
    };
}

// --- Showing the record ----------------------------------------------------------------------------

void TFCadRegistroOcorrencia::colunasGradeND()
{
    // dsND serves two lists. While the record lists the notes found for an invoice, the columns
    // help the clerk pick one; otherwise they describe the document itself, with volumes, weight
    // and destination.
    if (m_registro->ListandoNotasFiscais()) {
        DbGridNd->setColumns({{.fieldName = QStringLiteral("SIGLA_GRUPOEMPRESA"), .title = QStringLiteral("Origem")},
                              {.fieldName = QStringLiteral("NUMERO_ND"), .title = QStringLiteral("Número ND")},
                              {.fieldName = QStringLiteral("DATA_NOTAFISCAL"), .title = QStringLiteral("Emissão NF")},
                              {.fieldName = QStringLiteral("REM_NOME"), .title = QStringLiteral("Remetente")},
                              {.fieldName = QStringLiteral("COD_GRUPOEMPRESA"), .title = QStringLiteral("Grupo")}});
        return;
    }
    DbGridNd->setColumns({{.fieldName = QStringLiteral("SIGLA_GRUPOEMPRESA"), .title = QStringLiteral("Origem")},
                          {.fieldName = QStringLiteral("NUMERO_ND"), .title = QStringLiteral("Número ND")},
                          {.fieldName = QStringLiteral("DATA_EMISSAO"), .title = QStringLiteral("Emissão")},
                          {.fieldName = QStringLiteral("REM_NOME"), .title = QStringLiteral("Remetente")},
                          {.fieldName = QStringLiteral("QUANT_TOT_VOLUME"), .title = QStringLiteral("Vol(s)")},
                          {.fieldName = QStringLiteral("QUANT_TOT_PESOTAXADO"), .title = QStringLiteral("Peso")},
                          {.fieldName = QStringLiteral("DEST_SIGLAAEREA"), .title = QStringLiteral("Destino")},
                          {.fieldName = QStringLiteral("CONTEUDO"), .title = QStringLiteral("Conteúdo")}});
}

// Shows the validation of the current remark. With no remark the box is unchecked and disabled.
void TFCadRegistroOcorrencia::mostraAferida()
{
    korv::db::Dataset* obs = m_registro->qry_Historico_Ocorrencia;
    // isActive is tested first, so neither isEmpty nor the field below is asked of a closed
    // dataset.
    const bool linha = obs->isActive() && !obs->isEmpty();
    ckAferida->setChecked(linha && obs->fieldByName(QStringLiteral("TP_VALIDADA")).asBoolean());
    // Only a record being altered validates its remarks.
    ckAferida->setEnabled(linha && m_registro->Acao == QLatin1String("A"));
}

// Fills both combos in the same pass, so row i of one matches row i of the other and of Codigos.
// Sorting or filtering just one of them would show the wrong measure for a code. The code itself
// is stored as item data behind the visible text.
void TFCadRegistroOcorrencia::preencheCodigos()
{
    cbOcorrencia->clear();
    cbProvidencia->clear();
    for (const CodigoOcorrencia& c : m_registro->Codigos) {
        cbOcorrencia->addItem(c.texto, c.codigo);
        cbProvidencia->addItem(c.providencia);
    }
    cbOcorrencia->setCurrentIndex(-1);
}

// Looks the text up instead of trusting currentIndex, because typing in an editable combo does not
// move the index at once. The match is exact and case-sensitive. Text that is not in the list
// gives an empty code, and of two equal texts the first wins.
QString TFCadRegistroOcorrencia::codigoEscolhido() const
{
    const int i = cbOcorrencia->findText(cbOcorrencia->currentText());
    return i >= 0 ? cbOcorrencia->itemData(i).toString() : QString();
}

// Three cases: no header shows nothing; a header without numero_seq, which has not been numbered
// yet, shows the status word alone; a numbered one shows group, number and word. Group 5 and
// number 120 give "5 - 120 - " followed by the word.
void TFCadRegistroOcorrencia::mostraStatus()
{
    const auto& cab = m_registro->Cabecalho;
    if (cab.isEmpty()) {
        // Nothing open, nothing being entered: no status to show.
        LblStatus->clear();
        BtnStatus->setText(QString());
        return;
    }
    LblStatus->setText(cab.value(QLatin1String("numero_seq")).isUndefined()
                           ? TRegistroOcorrencia::PalavraStatus(m_registro->StatusOcorrencia)
                           : QStringLiteral("%1 - %2 - %3")
                                 .arg(cab.value(QLatin1String("cod_grp_emp_origem")).toInt())
                                 .arg(cab.value(QLatin1String("numero_seq")).toInt())
                                 .arg(TRegistroOcorrencia::PalavraStatus(m_registro->StatusOcorrencia)));
    BtnStatus->setText(TRegistroOcorrencia::PalavraStatus(m_registro->StatusOcorrencia));
}

// Redraws the form from the record and overwrites what was typed. A handler that must keep typed
// values saves them before the call and puts them back after it. MemoObs is not touched here, so
// handlers clear it themselves when it has to be emptied.
void TFCadRegistroOcorrencia::mostraRegistro()
{
    const auto& item = m_registro->Item;
    auto t = [&item](const char* c) { return item.value(QLatin1String(c)).toString(); };
    CbTpDoc->setCurrentText(m_registro->TipoTexto);
    Edt_Grupo->setText(m_registro->SiglaDocumento);
    EdtNum_Doc->setText(t("num_doc"));
    preencheCodigos();
    // The search needs the list that preencheCodigos has just filled. A code that is not in it
    // gives -1, which blanks both combos and keeps them on the same row.
    const int i = cbOcorrencia->findData(t("codigo_ocorr").trimmed());
    cbOcorrencia->setCurrentIndex(i);
    cbProvidencia->setCurrentIndex(i);
    // A solution that is not in the list gives -1 and shows as blank. ExecutarClick writes the
    // text again afterwards for that reason.
    CbSolucao->setCurrentIndex(CbSolucao->findText(m_registro->Solucao));
    if (m_registro->Solucao.isEmpty())
        CbSolucao->setEditText(QString());
    EdtReclamante->setText(t("reclamante"));
    EdtReclamanteFone->setText(t("reclamante_fone"));
    // A missing or non-numeric id becomes -1. The id only helps decide whether there is a content
    // to show; the entry itself is found by its text.
    const int conteudo = item.value(QLatin1String("id_conteudo")).toInt(-1);
    CbCtCarga->setCurrentIndex(-1);
    if (conteudo >= 0 || !t("conteudo").isEmpty())
        CbCtCarga->setCurrentIndex(CbCtCarga->findText(t("conteudo")));
    MemoResumo->setPlainText(t("anotacoes"));
    for (const auto& [campo, edit] : m_camposCabecalho) {
        const QString valor = m_registro->Cabecalho.value(campo).toString();
        // Dates and names go through the same loop. A value that parses as an ISO date and time is
        // shown as day, month, year, hours and minutes; a user name or status word does not parse
        // and is shown unchanged.
        const QDateTime momento = QDateTime::fromString(valor, Qt::ISODate);
        edit->setText(momento.isValid() ? momento.toString(QStringLiteral("dd/MM/yyyy hh:mm")) : valor);
    }
    // dsND may have changed from a list of notes to a single document since the last redraw, so
    // the columns are chosen again.
    colunasGradeND();
    mostraAferida();
    LblRemetente->setText(t("rem_dest") + QStringLiteral(" - ") + t("cidade") + QLatin1Char('/') + t("ufrem"));
    LblDestinatario->setText(t("destinatario") + QStringLiteral(" - ") + t("dest_cidade") + QLatin1Char('/') + t("ufdest"));
    mostraStatus();
    AbaEmail->AbreLista();
}

// The e-mail tab can veto closing. The Sair button goes through close(), so the veto holds for it
// as well as for the window's own close button.
void TFCadRegistroOcorrencia::closeEvent(QCloseEvent* evento)
{
    if (!AbaEmail->PodeFechar()) {
        evento->ignore();
        return;
    }
    korv::ui::Form::closeEvent(evento);
}

// Derives every enabled state from Acao, from whether a record is open and from whether a document
// is loaded. Call it after any step that changes one of these, and after mostraRegistro when both
// are needed.
void TFCadRegistroOcorrencia::habilita()
{
    const QString& acao = m_registro->Acao;
    const bool editando = !acao.isEmpty();
    const bool aberto = m_registro->Aberto();
    const bool comDocumento = !m_registro->Item.value(QLatin1String("num_doc")).toString().isEmpty();
    for (QWidget* w : std::initializer_list<QWidget*>{cbOcorrencia, CbCtCarga, EdtReclamante, EdtReclamanteFone, BtnStatus})
        w->setEnabled(editando);
    CbSolucao->setEnabled(editando && comDocumento);
    MemoObs->setReadOnly(!editando);
    // The document can be chosen only while including. An altered record stays tied to the
    // document it was registered for.
    for (QWidget* w : std::initializer_list<QWidget*>{CbTpDoc, Edt_Grupo, SB_Grupo, EdtNum_Doc, Executar})
        w->setEnabled(acao == QLatin1String("I"));
    Incluir->setEnabled(!editando);
    // A record without numero_seq has not been numbered yet, so it can be neither altered nor
    // printed.
    Alterar->setEnabled(!editando && aberto && !m_registro->Cabecalho.value(QLatin1String("numero_seq")).isUndefined());
    Gravar->setEnabled(editando && comDocumento);
    Cancelar->setEnabled(editando);
    Imprimir->setEnabled(!editando && aberto && !m_registro->Cabecalho.value(QLatin1String("numero_seq")).isUndefined());
    // Takes over the state just given to Imprimir, so this line has to stay below it.
    btnResolver->setEnabled(Imprimir->isEnabled());
    // The check box also depends on Acao, which may have changed without any movement in the
    // remarks dataset.
    mostraAferida();
}

// --- Tool bar --------------------------------------------------------------------------------------

void TFCadRegistroOcorrencia::IncluirClick()
{
    ExecutaAcao(this, [this] {
        m_registro->Novo();
        m_documentoCarregado = false;
        mostraRegistro();
        MemoObs->clear();
        // Clears the index and then the text, because in an editable combo the text can exist
        // without a selected row.
        CbSolucao->setCurrentIndex(-1);
        CbSolucao->setEditText(QString());
        PgInferior->setCurrentIndex(0);
        habilita();
        // Must follow habilita: Qt ignores setFocus on a disabled widget, and this field is
        // disabled until Acao is set.
        EdtReclamante->setFocus();
    });
}

// The complainant's name and phone are carried over the redraw, so the screen keeps what it showed
// before, whatever the record holds for them.
void TFCadRegistroOcorrencia::AlterarClick()
{
    ExecutaAcao(this, [this] {
        m_registro->Alterar();
        const QString reclamante = EdtReclamante->text();
        const QString fone = EdtReclamanteFone->text();
        mostraRegistro();
        EdtReclamante->setText(reclamante);
        EdtReclamanteFone->setText(fone);
        habilita();
    });
}

// habilita comes last because it reads the Acao that Cancelar leaves behind.
void TFCadRegistroOcorrencia::CancelarClick()
{
    ExecutaAcao(this, [this] {
        m_registro->Cancelar();
        mostraRegistro();
        habilita();
    });
}

// Loads the typed document into the record being included and reacts to the outcome: refused
// returns the focus to a field, a list of notes waits for the clerk to pick one, and the rest
// redraw the form. It is reached from the button, Enter, leaving the number and a double click on
// a grid row, so it checks Acao itself.
void TFCadRegistroOcorrencia::ExecutarClick()
{
    ExecutaAcao(this, [this] {
        if (m_registro->Acao != QLatin1String("I"))
            return;
        // Set before the record is asked. A message shown during the load takes the focus from the
        // number field, and its exit handler could otherwise start a second load inside this one.
        m_documentoCarregado = true;
        const auto carga = m_registro->Executar(CbTpDoc->currentText(), Edt_Grupo->text(), EdtNum_Doc->text());
        // The group and number are written back as the record keeps them, before the outcome is
        // examined, so the clerk sees them even after a refusal.
        Edt_Grupo->setText(m_registro->SiglaDigitada);
        EdtNum_Doc->setText(m_registro->NumeroDigitado);
        // The focus goes to the group if it is empty, otherwise to the number.
        if (carga == TRegistroOcorrencia::Carga::Recusado) {
            (Edt_Grupo->text().trimmed().isEmpty() ? Edt_Grupo : EdtNum_Doc)->setFocus();
            return;
        }
        if (carga == TRegistroOcorrencia::Carga::NotasFiscais) {
            // The clerk picks the note of the NF in the grid.
            colunasGradeND();
            // Shows the ND tab. Nothing is loaded yet: a double click on a row comes back through
            // carregaNotaDaLinha and runs this method again with that note's number.
            PgInferior->setCurrentIndex(4);
            return;
        }
        const QString reclamante = EdtReclamante->text();
        const QString fone = EdtReclamanteFone->text();
        mostraRegistro();
        // Only a fresh load restores the complainant typed beforehand. For the remaining outcomes
        // the values mostraRegistro took from the record stand.
        if (carga == TRegistroOcorrencia::Carga::Carregado) {
            EdtReclamante->setText(reclamante);
            EdtReclamanteFone->setText(fone);
            // Proposes the first code when the document brought none, and leaves a code already
            // selected alone.
            if (!m_registro->Codigos.isEmpty() && cbOcorrencia->currentIndex() < 0)
                cbOcorrencia->setCurrentIndex(0);
            // setCurrentText on an editable combo accepts any text, so a solution missing from the
            // list is shown here although mostraRegistro left it blank.
            CbSolucao->setCurrentText(m_registro->Solucao);
            mostraStatus();
        }
        // An air waybill opens on the ND tab; the other kinds open on the history.
        PgInferior->setCurrentIndex(m_registro->TipoTexto == QStringLiteral("Conhecimento Aéreo") ? 4 : 0);
        habilita();
    });
}

// Loads the note of the current grid row as if it had been typed. Any dataset passed here must
// have the fields SIGLA_GRUPOEMPRESA and NUMERO_ND. Outside an inclusion, or without a row, it
// does nothing. Both values are copied to the edits before ExecutarClick, which may reload the
// very list they come from.
void TFCadRegistroOcorrencia::carregaNotaDaLinha(korv::db::Dataset* lista)
{
    if (m_registro->Acao != QLatin1String("I") || !lista->isActive() || lista->isEmpty())
        return;
    Edt_Grupo->setText(lista->fieldByName(QStringLiteral("SIGLA_GRUPOEMPRESA")).asString());
    EdtNum_Doc->setText(lista->fieldByName(QStringLiteral("NUMERO_ND")).asString());
    CbTpDoc->setCurrentText(QStringLiteral("Nota de Despacho"));
    ExecutarClick();
}

// Rows can be picked only while dsND lists the notes of an invoice. Otherwise the grid shows the
// document already loaded, and there is nothing to choose.
void TFCadRegistroOcorrencia::DbGridNdDblClick()
{
    if (m_registro->ListandoNotasFiscais())
        carregaNotaDaLinha(m_registro->dsND);
}

void TFCadRegistroOcorrencia::GridNFDblClick()
{
    carregaNotaDaLinha(m_registro->QryNF);
}

// By the time this runs the click has already changed the box, so isChecked is the state the clerk
// wants. The record answers with the reason for a refusal, or blank if it accepts.
void TFCadRegistroOcorrencia::ckAferidaClick()
{
    ExecutaAcao(this, [this] {
        korv::db::Dataset* obs = m_registro->qry_Historico_Ocorrencia;
        if (m_registro->Acao != QLatin1String("A") || !obs->isActive() || obs->isEmpty())
            return;
        const QString recusa =
            m_registro->ValidaObservacao(obs->fieldByName(QStringLiteral("SEQ")).asInteger(), ckAferida->isChecked());
        if (!recusa.trimmed().isEmpty())
            MensagemTitulo(this, recusa, QStringLiteral("Korvelta"), MB_OK | MB_ICONWARNING);
        // Sets the box from the remark again, so a refused click does not leave it showing a state
        // the record did not take.
        mostraAferida();
    });
}

// For an air waybill the code identifies a carrier and not a company group, so a different lookup
// is opened.
void TFCadRegistroOcorrencia::SB_GrupoClick()
{
    const bool awb = CbTpDoc->currentText() == QStringLiteral("Conhecimento Aéreo");
    const QString sigla = AbrePesquisa(awb ? QStringLiteral("TFPesqSimplesTransportadora") : QStringLiteral("TFPesqSimplesGrupoEmpresa"));
    // An empty answer means nothing was picked, and both fields keep their contents.
    // RetornoPesquisa2 is read right away because the next lookup may overwrite it.
    if (!sigla.isEmpty()) {
        Edt_Grupo->setText(sigla);
        EdtTranspGrupo->setText(RetornoPesquisa2);
    }
    (Edt_Grupo->text().isEmpty() ? Edt_Grupo : EdtNum_Doc)->setFocus();
}

// Runs when the code field loses focus. It checks the code first and then applies what the code
// brings, in this order: measure, required remark text, default solution, required data.
void TFCadRegistroOcorrencia::cbOcorrenciaExit()
{
    ExecutaAcao(this, [this] {
        const int i = cbOcorrencia->findText(cbOcorrencia->currentText());
        // Blank text is refused too, since it matches no entry. With an empty list there is
        // nothing to choose from, so the method goes on with an empty code.
        if (i < 0 && cbOcorrencia->count() > 0) {
            MensagemTitulo(this, QStringLiteral("Informe uma ocorrência da Lista!"), QStringLiteral("Korvelta"),
                           MB_OK | MB_ICONINFORMATION);
            cbOcorrencia->setFocus();
            return;
        }
        // Uses the index found from the text, which keeps the measure on the same row as the code.
        cbProvidencia->setCurrentIndex(i);
        PgInferior->setCurrentIndex(0);
        const QString codigo = codigoEscolhido();
        MemoObs->setPlainText(m_registro->ObservacaoComTextoObrigatorio(codigo, MemoObs->toPlainText()));
        // The returned value only tells whether the code has a default solution. The text shown is
        // read from the record's Solucao.
        if (!m_registro->SolucaoPadraoCodigo(codigo).isEmpty())
            CbSolucao->setCurrentText(m_registro->Solucao);
        mostraStatus();
        const QString solucao = CbSolucao->currentText().trimmed();
        // Computed after the default solution has been applied, since that may have filled the
        // field. A blank solution or "NAO IMPLEMENTADO" passes false; any other text passes true.
        m_registro->CarregaDadosRequeridos(codigo, true, !solucao.isEmpty() && solucao != QLatin1String("NAO IMPLEMENTADO"));
    });
}

// The record judges the solution and gives two kinds of text: a refusal, which returns the focus
// and stops here, and a notice, which is shown and lets the solution stand.
void TFCadRegistroOcorrencia::CbSolucaoExit()
{
    QString aviso;
    const QString recusa = m_registro->RecusaSolucao(CbSolucao->currentText(), CbTpDoc->currentText(), &aviso);
    if (!recusa.isEmpty()) {
        // The title depends on how the refusal begins: "Selecione" gives "Aviso", anything else
        // "Erro". Rewording that message in the record would change the title here.
        const bool lista = recusa.startsWith(QLatin1String("Selecione"));
        MensagemTitulo(this, recusa, lista ? QStringLiteral("Aviso") : QStringLiteral("Erro"), MB_OK | MB_ICONERROR);
        CbSolucao->setFocus();
        return;
    }
    if (!aviso.isEmpty())
        MensagemTitulo(this, aviso, QStringLiteral("Informação"), MB_OK | MB_ICONINFORMATION);
    // An accepted solution sets the status to 1, even over one picked with BtnStatus. The clerk
    // can still move it on with that button afterwards.
    m_registro->StatusOcorrencia = 1;
    mostraStatus();
}

// The guard keeps the status of a record that is merely being viewed from changing.
void TFCadRegistroOcorrencia::BtnStatusClick()
{
    if (m_registro->Acao.isEmpty())
        return;
    m_registro->ProximoStatus();
    mostraStatus();
}

// Collects the screen into one EntradaOcorrencia and leaves the decision to the record's Grava.
void TFCadRegistroOcorrencia::GravarClick()
{
    ExecutaAcao(this, [this] {
        // The list check is repeated here because the tool bar takes no focus: pressing Gravar
        // straight after typing does not trigger cbOcorrenciaExit. Blank text is let through, and
        // the record decides about it.
        if (cbOcorrencia->currentIndex() < 0 && cbOcorrencia->count() > 0 && !cbOcorrencia->currentText().isEmpty()
            && cbOcorrencia->findText(cbOcorrencia->currentText()) < 0) {
            MensagemTitulo(this, QStringLiteral("Informe uma ocorrência da Lista!"), QStringLiteral("Korvelta"),
                           MB_OK | MB_ICONINFORMATION);
            return;
        }
        EntradaOcorrencia entrada{.codigo = codigoEscolhido(),
                                  .textoOcorrencia = cbOcorrencia->currentText(),
                                  .solucao = CbSolucao->currentText(),
                                  .observacao = MemoObs->toPlainText(),
                                  .reclamante = EdtReclamante->text(),
                                  .reclamanteFone = EdtReclamanteFone->text(),
                                  .conteudo = CbCtCarga->currentText()};
        // When saving is refused the screen stays as it is, so the clerk can correct the entry and
        // try again.
        if (!m_registro->Grava(entrada))
            return;
        // The remark has been handed over with this save. Left in the field, it would be sent
        // again with the next one.
        MemoObs->clear();
        mostraRegistro();
        habilita();
    });
}

// Opens nothing by itself. The next PesquisarClick uses the key in place of its dialog and clears
// it. A group of 0 means that no key is set.
void TFCadRegistroOcorrencia::setChaveOcorrencia(int grupo, int numero)
{
    m_chaveGrupo = grupo;
    m_chaveNumero = numero;
}

void TFCadRegistroOcorrencia::PesquisarClick()
{
    ExecutaAcao(this, [this] {
        // Whatever was open or being altered is dropped first, also when the lookup is cancelled.
        MemoObs->clear();
        m_registro->Fecha();
        mostraRegistro();
        habilita();
        if (m_chaveGrupo != 0) {
            // The key is taken and reset before Abre, so it serves once. Even if opening fails,
            // the next press of Pesquisar shows the dialog again.
            const int grupo = std::exchange(m_chaveGrupo, 0);
            const int numero = std::exchange(m_chaveNumero, 0);
            m_registro->Abre(grupo, numero);
            mostraRegistro();
            habilita();
            return;
        }
        // This global tells the shared lookup form what to search for. It is set before the form
        // is built and put back to "R" after it closes, so that other users of the form find the
        // usual mode.
        TipoPesquisaRomaneio = QStringLiteral("O");
        TFPesqComplexaRomaneio pesquisa(this);
        pesquisa.setWindowTitle(QStringLiteral("Pesquisa de Ocorrências"));
        RetornoPesquisa1.clear();
        pesquisa.execModal();
        TipoPesquisaRomaneio = QStringLiteral("R");
        // RetornoPesquisa1 was cleared before the dialog, so an empty value means a cancelled
        // search and the form stays empty. RetornoPesquisa2 is read only once the first is known
        // to be filled.
        if (RetornoPesquisa1.trimmed().isEmpty())
            return;
        m_registro->Abre(RetornoPesquisa1.trimmed().toInt(), RetornoPesquisa2.trimmed().toInt());
        mostraRegistro();
        habilita();
    });
}

void TFCadRegistroOcorrencia::ImprimirClick()
{
    ExecutaAcao(this, [this] {
        // Needed although the button is disabled without a record, because ImprimeOcorrencia calls
        // this method directly.
        if (!m_registro->Aberto())
            return;
        korv::report::Relatorio relatorio(korv::report::CarregaDefinicao(m_registro->RelatorioImpressao()));
        relatorio.defineParametro(QStringLiteral("grupo"), m_registro->Cabecalho.value(QLatin1String("cod_grp_emp_origem")).toInt());
        relatorio.defineParametro(QStringLiteral("numero"), m_registro->Cabecalho.value(QLatin1String("numero_seq")).toInt());
        // The formulas take their texts from the screen, so the record must already be shown there
        // when printing starts.
        DefineFormulasCrystal(relatorio, m_registro->FormulasImpressao(Edt_Grupo->text(), cbOcorrencia->currentText(),
                                                                        cbProvidencia->currentText(), CbSolucao->currentText()));
        // The air waybill report goes to the window whatever the check box says. The box decides
        // only for the other reports.
        const bool awb = m_registro->RelatorioImpressao() == QLatin1String("R_OcorrenciaAWB");
        ExecutaCrystal(relatorio, awb || CkVisualizar->isChecked() ? SaidaRelatorio::Janela : SaidaRelatorio::Impressora);
    });
}

void TFCadRegistroOcorrencia::btnResolverClick()
{
    ExecutaAcao(this, [this] {
        if (!m_registro->Aberto())
            return;
        PgInferior->setCurrentIndex(0);
        // The key is copied now because PesquisarClick closes the record, and its Cabecalho with
        // it, before opening it again.
        const int grupo = m_registro->Cabecalho.value(QLatin1String("cod_grp_emp_origem")).toInt();
        const int numero = m_registro->Cabecalho.value(QLatin1String("numero_seq")).toInt();
        TFResolverRegistroOcorrencia dialogo(m_registro->Item.value(QLatin1String("tipo_doc")).toString(), Edt_Grupo->text(),
                                             EdtNum_Doc->text(), this);
        dialogo.execModal();
        // The record is read again whether or not it was closed.
        setChaveOcorrencia(grupo, numero);
        // With the key set this reopens the same record without showing the search dialog, so the
        // screen reflects whatever the dialog changed.
        PesquisarClick();
    });
}

// Prints one occurrence on behalf of another screen: the key makes PesquisarClick open it without
// a dialog, and clearing the box sends the report to the printer, except for an air waybill. If
// the record did not open, ImprimirClick returns without printing. The group must not be 0, or
// PesquisarClick would find no key and show its dialog.
void TFCadRegistroOcorrencia::ImprimeOcorrencia(int grupo, int numero)
{
    setChaveOcorrencia(grupo, numero);
    PesquisarClick();
    CkVisualizar->setChecked(false);
    ImprimirClick();
}
