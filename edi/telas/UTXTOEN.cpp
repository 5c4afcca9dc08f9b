/*
 * Collects the client, period, layout and lists of services and dispatch notes for an OCOREN file
 * and passes them to TGeracaoOcoren as one TOpcoesOcoren. The generator reports back through the
 * callbacks of TTelaOcoren, which turn its messages, questions, log lines and progress into
 * widgets of this dialog. Choosing a layout may fill the client fields, partly from parameters in
 * the database. The two lists hold plain text, filled by hand or from a file, and are read when
 * the run starts. Lookup dialogs answer through the global RetornoPesquisa variables, which must
 * be read before another lookup opens.
 */
#include "edi/telas/UTXTOEN.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextStream>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UArquivos.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "forms/UPesqComplexa.h"
#include "platform/db/Connection.h"
#include "platform/db/Value.h"
#include "platform/ui/DialogHost.h"
#include "platform/ui/MaskEdit.h"

namespace {

QPushButton* botao(QWidget* pai, const char* nome, const QString& texto)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    // Keeps Enter in a field from pressing a button, which a QDialog would otherwise allow.
    b->setAutoDefault(false);
    return b;
}

QLineEdit* edicao(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    return e;
}

// Queries the database at each call, so a changed parameter takes effect at the next click. The
// value is trimmed because callers append asterisks to it, and a trailing blank would end up in
// the middle of the number.
QString parametro(const char* chave)
{
    return korv::db::valueToString(FDMDataBase->ADODatabase->queryValue(QStringLiteral("select dbo.edi_parametro_valor(:c)"),
                                                                       {QString::fromLatin1(chave)}))
        .trimmed();
}

// Compares the text as it stands, not its numeric value: adding 25 twice keeps one entry, but 25
// and 025 are two.
void adicionaUmaVez(QListWidget* lista, const QString& texto)
{
    if (lista->findItems(texto, Qt::MatchExactly).isEmpty())
        lista->addItem(texto);
}

QStringList itens(const QListWidget* lista)
{
    QStringList textos;
    for (int i = 0; i < lista->count(); ++i)
        textos << lista->item(i)->text();
    return textos;
}

// Deleting a QListWidgetItem also takes it out of its list, so no separate removal is needed.
// selectedItems returns its own list of pointers, which the deletions do not disturb.
void excluiSelecionados(QListWidget* lista)
{
    qDeleteAll(lista->selectedItems());
}

}  // namespace

TFTXTOEN::TFTXTOEN(QWidget* parent) : korv::ui::DialogForm(parent)
{
    montaTela();
}

void TFTXTOEN::montaTela()
{
    setObjectName(QStringLiteral("FTXTOEN"));
    setWindowTitle(QStringLiteral("OCOREN - Ocorrência na Entrega de Mercadoria"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint));
    auto* principal = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    Btn_Enviar = botao(this, "Btn_Enviar", QStringLiteral("&Gerar"));
    Sair = botao(this, "Sair", QStringLiteral("&Sair"));
    barra->addWidget(Btn_Enviar);
    barra->addWidget(Sair);
    barra->addStretch();
    principal->addLayout(barra);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    TabOEN = new QWidget(PageControl);
    TabOEN->setObjectName(QStringLiteral("TabOEN"));
    auto* oen = new QVBoxLayout(TabOEN);
    auto* campos = new QFormLayout;
    auto* linhaCnpj = new QHBoxLayout;
    EdtCNPJ = edicao(TabOEN, "EdtCNPJ");
    EdtCNPJ->setMaxLength(15);
    Edt_Nome = edicao(TabOEN, "Edt_Nome");
    Edt_Nome->setReadOnly(true);
    SB_PesqClienteRem = CriaBotaoPesquisa(TabOEN, QStringLiteral("SB_PesqClienteRem"), QStringLiteral("Pesquisa de clientes"));
    linhaCnpj->addWidget(EdtCNPJ);
    linhaCnpj->addWidget(SB_PesqClienteRem);
    linhaCnpj->addWidget(Edt_Nome, 1);
    auto* rotuloCnpj = CriaRotulo(TabOEN, QStringLiteral("LblCNPJ"), QStringLiteral("CNPJ / CPF &Expedidor"));
    rotuloCnpj->setBuddy(EdtCNPJ);
    campos->addRow(rotuloCnpj, linhaCnpj);
    EdtPeriodo = new korv::ui::MaskEdit(QStringLiteral("!99/99/9999 à !99/99/9999;0; "), TabOEN);
    EdtPeriodo->setObjectName(QStringLiteral("EdtPeriodo"));
    campos->addRow(QStringLiteral("Período"), EdtPeriodo);
    oen->addLayout(campos);

    RG_Padrao = new QGroupBox(QStringLiteral("Padrão"), TabOEN);
    RG_Padrao->setObjectName(QStringLiteral("RG_Padrao"));
    auto* grade = new QGridLayout(RG_Padrao);
    m_padroes = new QButtonGroup(this);
    // The position of each text becomes the button's id, and that id is later cast to
    // PadraoOcoren. The order of TextosPadraoOcoren therefore has to follow the values of the
    // enum, or a click would choose another layout.
    for (int i = 0; i < TextosPadraoOcoren().size(); ++i) {
        auto* opcao = new QRadioButton(TextosPadraoOcoren().at(i), RG_Padrao);
        opcao->setObjectName(QStringLiteral("RG_Padrao_%1").arg(i));
        m_padroes->addButton(opcao, i);
        // Three options to a row: index 4 goes to row 1, column 1.
        grade->addWidget(opcao, i / 3, i % 3);
    }
    // This needs at least one text in the list, since button(0) would otherwise be null. The click
    // handler does not run here, so the client fields start empty.
    m_padroes->button(0)->setChecked(true);
    oen->addWidget(RG_Padrao);
    ckConemb = new QCheckBox(QStringLiteral("Gerar Arquivo de CONEMB"), TabOEN);
    ckConemb->setObjectName(QStringLiteral("ckConemb"));
    ckRadicalCNPJ = new QCheckBox(QStringLiteral("Ativar radical do CNPJ"), TabOEN);
    ckRadicalCNPJ->setObjectName(QStringLiteral("ckRadicalCNPJ"));
    ckRadicalCNPJ->setChecked(true);
    auto* opcoes = new QHBoxLayout;
    opcoes->addWidget(ckConemb);
    opcoes->addWidget(ckRadicalCNPJ);
    opcoes->addStretch();
    oen->addLayout(opcoes);

    auto* listas = new QHBoxLayout;
    GroupBox2 = new QGroupBox(QStringLiteral("Serviços a serem exportados"), TabOEN);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* servicos = new QGridLayout(GroupBox2);
    edtServico = edicao(GroupBox2, "edtServico");
    // The id is cast to an integer in the query of AdicionarServClick, so nothing but digits may
    // be typed. The pattern also accepts empty text, which that method tests for itself.
    edtServico->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtServico));
    BTNPESQServico = CriaBotaoPesquisa(GroupBox2, QStringLiteral("BTNPESQServico"), QStringLiteral("Pesquisa de serviços"));
    AdicionarServ = botao(GroupBox2, "AdicionarServ", QStringLiteral("Adicionar"));
    excluirServ = botao(GroupBox2, "excluirServ", QStringLiteral("Excluir"));
    btnLimparServs = botao(GroupBox2, "btnLimparServs", QStringLiteral("Limpar"));
    SpeedButton2 = botao(GroupBox2, "SpeedButton2", QStringLiteral("Importar Planilha"));
    lstROMs = new QListWidget(GroupBox2);
    lstROMs->setObjectName(QStringLiteral("lstROMs"));
    // Several rows can be marked, and excluiSelecionados removes them together.
    lstROMs->setSelectionMode(QAbstractItemView::ExtendedSelection);
    servicos->addWidget(CriaRotulo(GroupBox2, QStringLiteral("LblServico"), QStringLiteral("ID.Serviço")), 0, 0);
    servicos->addWidget(edtServico, 0, 1);
    servicos->addWidget(BTNPESQServico, 0, 2);
    servicos->addWidget(AdicionarServ, 1, 0);
    servicos->addWidget(excluirServ, 1, 1);
    servicos->addWidget(btnLimparServs, 1, 2);
    servicos->addWidget(SpeedButton2, 2, 0, 1, 3);
    servicos->addWidget(lstROMs, 3, 0, 1, 3);
    listas->addWidget(GroupBox2);

    GroupBox1 = new QGroupBox(QStringLiteral("ND's a serem exportadas"), TabOEN);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* nds = new QGridLayout(GroupBox1);
    Edt_Grupo = edicao(GroupBox1, "Edt_Grupo");
    Edt_Grupo->setMaximumWidth(50);
    SB_PesqGrupoEmp = CriaBotaoPesquisa(GroupBox1, QStringLiteral("SB_PesqGrupoEmp"), QStringLiteral("Grupo"));
    Edt_ND = edicao(GroupBox1, "Edt_ND");
    Edt_ND->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Edt_ND));
    AdicionarND = botao(GroupBox1, "AdicionarND", QStringLiteral("Adicionar"));
    excluirND = botao(GroupBox1, "excluirND", QStringLiteral("Excluir"));
    btnLimparNDs = botao(GroupBox1, "btnLimparNDs", QStringLiteral("Limpar"));
    SpeedButton1 = botao(GroupBox1, "SpeedButton1", QStringLiteral("Importar Planilha"));
    LstND = new QListWidget(GroupBox1);
    LstND->setObjectName(QStringLiteral("LstND"));
    LstND->setSelectionMode(QAbstractItemView::ExtendedSelection);
    nds->addWidget(Edt_Grupo, 0, 0);
    nds->addWidget(SB_PesqGrupoEmp, 0, 1);
    nds->addWidget(Edt_ND, 0, 2);
    nds->addWidget(AdicionarND, 1, 0);
    nds->addWidget(excluirND, 1, 1);
    nds->addWidget(btnLimparNDs, 1, 2);
    nds->addWidget(SpeedButton1, 2, 0, 1, 3);
    nds->addWidget(LstND, 3, 0, 1, 3);
    listas->addWidget(GroupBox1);
    oen->addLayout(listas);
    PageControl->addTab(TabOEN, QStringLiteral("OEN"));

    TabLog = new QWidget(PageControl);
    TabLog->setObjectName(QStringLiteral("TabLog"));
    auto* log = new QVBoxLayout(TabLog);
    mmLog = new QPlainTextEdit(TabLog);
    mmLog->setObjectName(QStringLiteral("mmLog"));
    mmLog->setReadOnly(true);
    log->addWidget(mmLog);
    PageControl->addTab(TabLog, QStringLiteral("LOG"));
    principal->addWidget(PageControl, 1);
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    principal->addWidget(StatusBar);
    resize(640, 520);

    // Connected last, when the widgets used by the handlers have been created.
    AoClicar(Btn_Enviar, this, [this] { Btn_EnviarClick(); });
    AoClicar(Sair, this, [this] { close(); });
    AoClicar(SB_PesqClienteRem, this, [this] { SB_PesqClienteRemClick(); });
    AoClicar(BTNPESQServico, this, [this] { BTNPESQServicoClick(); });
    AoClicar(AdicionarServ, this, [this] { AdicionarServClick(); });
    AoClicar(excluirServ, this, [this] { excluiSelecionados(lstROMs); });
    AoClicar(btnLimparServs, this, [this] { lstROMs->clear(); });
    AoClicar(SpeedButton2, this, [this] { importaLista(lstROMs); });
    AoClicar(AdicionarND, this, [this] { AdicionarNDClick(); });
    AoClicar(excluirND, this, [this] { excluiSelecionados(LstND); });
    AoClicar(btnLimparNDs, this, [this] { LstND->clear(); });
    AoClicar(SpeedButton1, this, [this] { importaLista(LstND); });
    // idClicked answers clicks and not setChecked, so the code can move the choice back to Proceda
    // without running RG_PadraoClick again.
    connect(m_padroes, &QButtonGroup::idClicked, this, [this](int id) { RG_PadraoClick(PadraoOcoren(id)); });
}

// A run can leave the LOG tab in front, so each new showing goes back to the tab with the fields.
void TFTXTOEN::showEvent(QShowEvent* event)
{
    korv::ui::DialogForm::showEvent(event);
    CarregaImagensFormulario(this);
    PageControl->setCurrentWidget(TabOEN);
}

// The group reports -1 when no option is checked; this is turned into Nenhum so that a negative id
// is not cast to a layout.
PadraoOcoren TFTXTOEN::PadraoEscolhido() const
{
    const int id = m_padroes->checkedId();
    return id < 0 ? PadraoOcoren::Nenhum : PadraoOcoren(id);
}

// Chooses a layout from code. Checking the button does not run the click handler, so it is called
// by hand; otherwise the client fields would not follow. The layout must have a button, as
// button() returns null for an unknown id.
void TFTXTOEN::EscolhePadrao(PadraoOcoren padrao)
{
    m_padroes->button(int(padrao))->setChecked(true);
    RG_PadraoClick(padrao);
}

// Fills in the client that goes with a layout. The two DHL layouts set the name and leave the CNPJ
// as typed, and layouts without a case here change nothing.
void TFTXTOEN::RG_PadraoClick(PadraoOcoren padrao)
{
    switch (padrao) {
        case PadraoOcoren::DHL:
            Edt_Nome->setText(QStringLiteral("DHL TMS"));
            m_dataSource = QStringLiteral("VIEW_OEN_DHL");
            break;
        case PadraoOcoren::DhlOtmFfm:
            Edt_Nome->setText(QStringLiteral("DHL OTM/FFM"));
            m_dataSource = QStringLiteral("VIEW_OEN_DHL");
            break;
        case PadraoOcoren::Scopus:
            // Asterisks stand in for the rest of the number: a root of 12345678 becomes
            // 12345678*******, fifteen characters, which is exactly the length the field accepts.
            // A longer root would lose characters at the end.
            EdtCNPJ->setText(parametro("OCOREN_RAIZ_SCOPUS") + QString(7, QLatin1Char('*')));
            Edt_Nome->setText(QStringLiteral("SCOPUS"));
            m_dataSource = QStringLiteral("exec dbo.stored_view_oen_scopus ");
            break;
        case PadraoOcoren::Dupont:
            // Asked before any field is touched, so a refusal leaves the CNPJ and name as they
            // were. The clerk's answer decides; the connection itself is not tested here.
            if (MensagemTitulo(this,
                               QStringLiteral("O arquivo gerado será enviado por e-mail a Dupont. Você está conectado a internet?"),
                               QStringLiteral("ATENÇÃO"), MB_YESNO | MB_ICONQUESTION) != IDYES) {
                // The choice goes back to the standard file (left without any, "Gerar" would run
                // the client's own model unasked).
                m_padroes->button(int(PadraoOcoren::Proceda))->setChecked(true);
                MensagemSistema(this, QStringLiteral("Micro não conectado a internet"), MB_ICONERROR);
                return;
            }
            EdtCNPJ->setText(parametro("OCOREN_RAIZ_DUPONT") + QString(6, QLatin1Char('*')));
            Edt_Nome->setText(QStringLiteral("Dupont "));
            m_dataSource = QStringLiteral("VIEW_OEN_DUPONT");
            break;
        case PadraoOcoren::Toyota:
            // The parameter is used as it comes, without asterisks, unlike the roots above.
            EdtCNPJ->setText(parametro("OCOREN_CNPJ_TOYOTA"));
            Edt_Nome->setText(QStringLiteral("TOYOTA DO BRASIL LTDA"));
            break;
        default:
            break;
    }
}

// Cancelling returns an empty CNPJ and keeps the client already on the screen. The name is taken
// from the second global answer of the same lookup.
void TFTXTOEN::SB_PesqClienteRemClick()
{
    const QString cnpj = AbrePesquisa(QStringLiteral("TFPesqComplexaCliente"));
    if (cnpj.isEmpty())
        return;
    EdtCNPJ->setText(cnpj);
    Edt_Nome->setText(RetornoPesquisa2);
}

void TFTXTOEN::BTNPESQServicoClick()
{
    LimpaRetornoPesquisa(1, 2);
    TFPesqComplexa* pesquisa = TFPesqComplexa::CriaPesqComplexa(this, ConfigPesquisaServicos());
    pesquisa->DefineEditsVisiveis(kRotulosPesquisaServicos);
    pesquisa->MostraFiltro1(true);
    // The search is tied to the first eight characters of the client's number and the filter is
    // locked, so the clerk cannot widen it to other clients. AdicionarServClick checks the same
    // eight characters.
    pesquisa->edtFiltro1()->setText(EdtCNPJ->text().left(8));
    pesquisa->edtFiltro1()->setEnabled(false);
    MostraFormulario(pesquisa, true);
    // Closing the lookup without a choice puts 0 in the field, replacing an id typed earlier.
    edtServico->setText(RetornoPesquisa1.trimmed().isEmpty() ? QStringLiteral("0") : RetornoPesquisa1.trimmed());
}

// Adds a service if it exists and belongs to the client's root: for 12345678000199 the pattern is
// 12345678%, so other branches with that root are accepted too. With the CNPJ field empty the
// pattern is just %, and the id decides. An empty id is ruled out first, because casting empty
// text to an integer would make the query fail.
void TFTXTOEN::AdicionarServClick()
{
    const QString id = edtServico->text().trimmed();
    const bool existe = !id.isEmpty() &&
                        FDMDataBase->ADODatabase
                            ->queryValue(QStringLiteral("select exists (select 1 from dbo.servico where id_servico = "
                                                        "cast(:id as integer) and cd_cnpj_cpf like :raiz)"),
                                         {id, EdtCNPJ->text().left(8) + QLatin1Char('%')})
                            .toBool();
    if (!existe)
        MensagemSistema(this, QStringLiteral("Serviço não localizado!"), MB_ICONINFORMATION);
    else
        adicionaUmaVez(lstROMs, id);
    // Focus and selection go back to the field in both cases, so the next id typed replaces this
    // one.
    edtServico->setFocus();
    edtServico->selectAll();
}

// Group 3 and number 1500 are stored as 3-1500. If either is blank nothing is added and no message
// appears. The note is not looked up in the database here, unlike a service.
void TFTXTOEN::AdicionarNDClick()
{
    if (!Edt_Grupo->text().trimmed().isEmpty() && !Edt_ND->text().trimmed().isEmpty())
        adicionaUmaVez(LstND, Edt_Grupo->text().trimmed() + QLatin1Char('-') + Edt_ND->text().trimmed());
    Edt_ND->setFocus();
    Edt_ND->selectAll();
}

void TFTXTOEN::importaLista(QListWidget* lista)
{
    const QString arquivo = korv::ui::DialogHost::openFileName(this, QStringLiteral("Selecione o arquivo de importação"));
    if (arquivo.isEmpty())
        return;
    // The file replaces the list instead of adding to it, and the list is emptied only once a file
    // has been chosen, so cancelling keeps the entries.
    lista->clear();
    // One entry per line. Trimming also removes the carriage return of Windows line ends, and
    // blank lines are skipped. Repeated lines stay repeated and are not checked, so lines for
    // LstND should already have the form 3-1500.
    for (const QString& linha : LeArquivoTexto(arquivo).split(QLatin1Char('\n')))
        if (!linha.trimmed().isEmpty())
            lista->addItem(linha.trimmed());
}

void TFTXTOEN::Btn_EnviarClick()
{
    TOpcoesOcoren opcoes;
    opcoes.cnpj = EdtCNPJ->text();
    opcoes.periodo = EdtPeriodo->value();
    opcoes.padrao = PadraoEscolhido();
    opcoes.conemb = ckConemb->isChecked();
    opcoes.raiz = ckRadicalCNPJ->isChecked();
    opcoes.servicos = itens(lstROMs);
    opcoes.nds = itens(LstND);
    // The options already hold the chosen layout, so this run still uses it. Just the button on
    // the screen goes back to Proceda, and these two layouts have to be picked again for another
    // run.
    if (opcoes.padrao == PadraoOcoren::Toyota || opcoes.padrao == PadraoOcoren::Simpress)
        m_padroes->button(int(PadraoOcoren::Proceda))->setChecked(true);

    // Made for this run alone and hidden until the generator first reports progress.
    QProgressBar* progresso = new QProgressBar(StatusBar);
    progresso->setObjectName(QStringLiteral("ProgressBar"));
    progresso->hide();
    StatusBar->addPermanentWidget(progresso);
    // The callbacks hold this dialog and the progress bar by pointer, so they are valid only while
    // this method runs.
    TTelaOcoren tela;
    tela.mensagem = [this](const QString& texto, const QString& titulo, int icone) {
        MensagemTitulo(this, texto, titulo, icone);
    };
    tela.pergunta = [this](const QString& texto, const QString& titulo) {
        return MensagemTitulo(this, texto, titulo, MB_YESNO | MB_ICONQUESTION | MB_TOPMOST) == IDYES;
    };
    tela.log = [this](const QString& linha) { mmLog->appendPlainText(linha); };
    tela.status = [this](const QString& texto) { StatusBar->showMessage(texto); };
    tela.progresso = [progresso](int feitos, int total) {
        progresso->setMaximum(total);
        progresso->setValue(feitos);
        progresso->show();
    };
    // Disabling blocks the layout choice and a second start during a run, and brings the log to
    // the front. Enabling leaves the LOG tab showing so that the clerk can read it.
    tela.habilita = [this](bool sim) {
        RG_Padrao->setEnabled(sim);
        Btn_Enviar->setEnabled(sim);
        if (!sim)
            PageControl->setCurrentWidget(TabLog);
    };
    tela.abreArquivo = [](const QString& caminho) { ExecutaArquivo(caminho); };
    struct Restaura {
        QProgressBar* barra;
        // Deleting the bar also takes it off the status bar; otherwise each run would leave one
        // more there. This happens on an exception too, and after geracao is gone, since geracao
        // is declared later.
        ~Restaura() { delete barra; }
    } restaura{progresso};
    CursorEspera espera;
    TGeracaoOcoren geracao(*FDMDataBase->ADODatabase, tela);
    // The assignment happens only if Gera returns, so an exception leaves the result of the
    // previous run in place.
    m_ultimo = geracao.Gera(opcoes);
}
