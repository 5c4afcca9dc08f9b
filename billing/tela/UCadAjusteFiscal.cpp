/*
 * Wires a search form to a TAjusteFiscal, which does the matching while the form supplies its
 * inputs, dialogs and grid. Buscar hands the filters to Busca, and the model's Grade feeds
 * DBGrid1, where notes are ticked S or N. Imprimir calls Imprime; the conversions it asks for come
 * back through the converte callback into converteNoCTA, and its messages then fill
 * lbx_Informativo. The model has to exist before montaTela, which binds its grid, and the grid has
 * to be unbound before the model dies.
 */
#include "billing/tela/UCadAjusteFiscal.h"

#include <QApplication>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRegularExpressionValidator>
#include <QToolBar>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "documents/telas/URelHouse.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/DbError.h"

TFCadAjusteFiscal::TFCadAjusteFiscal(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("FCadAjusteFiscal"));
    setWindowTitle(QStringLiteral("Ajuste Fiscal - Versão 28/06/2005 20:50pm"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    m_ajuste = std::make_unique<TAjusteFiscal>(*FDMDataBase->ADODatabase);
    m_ajuste->Usuario = UsuarioLogadoCurto;
    // The model reaches the clerk through these callbacks, so its boxes open over this form. They
    // capture this, which holds because the form owns the model.
    m_ajuste->aviso = [this](const QString& texto, TAjusteFiscal::Aviso tipo) {
        MensagemSistema(this, texto, tipo == TAjusteFiscal::Aviso::Atencao ? MB_ICONWARNING : MB_ICONINFORMATION);
    };
    // Only an explicit Yes counts as agreement; another result is taken as a refusal.
    m_ajuste->pergunta = [this](const QString& texto) {
        return MensagemSistema(this, texto, MB_YESNO | MB_ICONQUESTION) == IDYES;
    };
    m_ajuste->converte = [this](const PedidoConversaoCTA& pedido) { return converteNoCTA(pedido); };
    // The name is worked out at each call, not once here. The stamp has 17 digits, down to the
    // millisecond, so passes started at different moments write to different files.
    m_ajuste->arquivoLog = [] {
        return CaminhoPastaSistema(QStringLiteral("BatimentoFiscalLog")
                                   + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"))
                                   + QStringLiteral(".txt"));
    };
    montaTela();
    // The totals stay hidden until a search succeeds.
    mostraTotais(false);
}

TFCadAjusteFiscal::~TFCadAjusteFiscal()
{
    // m_ajuste is a member and is destroyed before the base class deletes the child widgets.
    // Without this line ds and the grid would outlive the dataset they point to.
    ds->setDataset(nullptr);
}

void TFCadAjusteFiscal::montaTela()
{
    auto* layout = new QVBoxLayout(this);
    auto* barra = new QToolBar(this);
    barra->setObjectName(QStringLiteral("ToolBar1"));
    layout->addWidget(barra);
    // The button pointer is taken by reference, so the lambda fills the public member itself while
    // also naming, connecting and placing the button.
    auto botao = [this, barra](QPushButton*& alvo, const QString& nome, const QString& legenda, std::function<void()> acao) {
        alvo = new QPushButton(legenda, barra);
        alvo->setObjectName(nome);
        AoClicar(alvo, this, std::move(acao));
        barra->addWidget(alvo);
    };
    botao(Incluir, QStringLiteral("Incluir"), QStringLiteral("&Novo"), [this] { IncluirClick(); });
    botao(Imprimir, QStringLiteral("Imprimir"), QStringLiteral("&Imprimir"), [this] { ImprimirClick(); });
    botao(Sair, QStringLiteral("Sair"), QStringLiteral("&Sair"), [this] { SairClick(); });

    auto* filtros = new QGridLayout;
    layout->addLayout(filtros);
    auto edit = [this](const QString& nome) {
        auto* e = new QLineEdit(this);
        e->setObjectName(nome);
        return e;
    };
    edt_cnpj_cpf = edit(QStringLiteral("edt_cnpj_cpf"));
    // Fourteen characters fit a CNPJ typed without punctuation; a CPF takes eleven.
    edt_cnpj_cpf->setMaxLength(14);
    SB_PesqCliente = new QPushButton(QStringLiteral("..."), this);
    SB_PesqCliente->setObjectName(QStringLiteral("SB_PesqCliente"));
    SB_PesqCliente->setToolTip(QStringLiteral("Pesquisa Grupo Cliente"));
    AoClicar(SB_PesqCliente, this, [this] { SB_PesqClienteClick(); });
    edt_valor = edit(QStringLiteral("edt_valor"));
    // This limits the characters, not the shape: "1,,2" can be typed. The text is put in its final
    // form by edt_valorExit.
    edt_valor->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), edt_valor));
    AoSair(edt_valor, this, [this] { edt_valorExit(); });
    edt_periodo = edit(QStringLiteral("edt_periodo"));
    // Blanks are spaces, but the slashes and the "à" belong to the mask and stay in text(). An
    // untouched period is therefore not an empty string, and isEmpty() cannot be used to test for
    // it.
    edt_periodo->setInputMask(QStringLiteral("00/00/0000 à 00/00/0000; "));
    Edt_House = edit(QStringLiteral("Edt_House"));
    // Nine digits at most, so the largest number, 999999999, still fits a 32-bit int.
    Edt_House->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), Edt_House));
    AoSair(Edt_House, this, [this] { Edt_HouseExit(); });
    BitBtnOK = new QPushButton(QStringLiteral("Buscar"), this);
    BitBtnOK->setObjectName(QStringLiteral("BitBtnOK"));
    AoClicar(BitBtnOK, this, [this] { BitBtnOKClick(); });

    auto* cliente = new QHBoxLayout;
    cliente->addWidget(edt_cnpj_cpf);
    cliente->addWidget(SB_PesqCliente);
    filtros->addWidget(CriaRotulo(this, QStringLiteral("lbl_Cliente"), QStringLiteral("Cliente (CNPJ / CPF)")), 0, 0);
    filtros->addLayout(cliente, 1, 0);
    filtros->addWidget(CriaRotulo(this, QStringLiteral("lbl_Valor"), QStringLiteral("Valor")), 0, 1);
    filtros->addWidget(edt_valor, 1, 1);
    filtros->addWidget(CriaRotulo(this, QStringLiteral("lbl_Periodo"), QStringLiteral("Mês Vigente (Período)")), 0, 2);
    filtros->addWidget(edt_periodo, 1, 2);
    filtros->addWidget(CriaRotulo(this, QStringLiteral("lbl_House"), QStringLiteral("Nr. CTA")), 0, 3);
    filtros->addWidget(Edt_House, 1, 3);
    filtros->addWidget(BitBtnOK, 1, 4);

    ds = new korv::ui::DataSource(&m_ajuste->Grade(), this);
    ds->setAutoEdit(true);
    DBGrid1 = new korv::ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(ds);
    // SELECAO and IMPRESSO are the columns left open to editing; the pick list offers N and S for
    // the tick.
    DBGrid1->setColumns({{.fieldName = QStringLiteral("COD_GRUPOEMPRESA"), .title = QStringLiteral("Grp."), .readOnly = true},
                         {.fieldName = QStringLiteral("NUMERO_ND"), .title = QStringLiteral("Número ND"), .readOnly = true},
                         {.fieldName = QStringLiteral("VALOR_TOT_FRETE_ND"), .title = QStringLiteral("Valor"), .readOnly = true},
                         {.fieldName = QStringLiteral("SELECAO"), .title = QStringLiteral("S/N"),
                          .pickList = {QStringLiteral("N"), QStringLiteral("S")}},
                         {.fieldName = QStringLiteral("IMPRESSO"), .title = QStringLiteral("IMP")},
                         {.fieldName = QStringLiteral("PAGADOR_DESC"), .title = QStringLiteral("Pagador"), .readOnly = true}});
    layout->addWidget(DBGrid1, 1);

    auto* rodape = new QHBoxLayout;
    layout->addLayout(rodape);
    lbl_TituloQtde = CriaRotulo(this, QStringLiteral("lbl_TituloQtde"), QStringLiteral("Total NDS :"));
    lbl_qtdeND = CriaRotulo(this, QStringLiteral("lbl_qtdeND"), QString());
    lbl_TituloValor = CriaRotulo(this, QStringLiteral("lbl_TituloValor"), QStringLiteral("Total Valor :"));
    lbl_valorObtido = CriaRotulo(this, QStringLiteral("lbl_valorObtido"), QString());
    ckInverteSelecao = new QCheckBox(QStringLiteral("Inverter Seleção"), this);
    ckInverteSelecao->setObjectName(QStringLiteral("ckInverteSelecao"));
    AoClicar(ckInverteSelecao, this, [this] { ckInverteSelecaoClick(); });
    EdtG2 = edit(QStringLiteral("EdtG2"));
    EdtG2->setMaximumWidth(50);
    Edt2 = edit(QStringLiteral("Edt2"));
    Edt2->setMaximumWidth(100);
    MaiusculasAoDigitar(EdtG2);
    MaiusculasAoDigitar(Edt2);
    BtnLoc = new QPushButton(QStringLiteral("Localizar"), this);
    BtnLoc->setObjectName(QStringLiteral("BtnLoc"));
    AoClicar(BtnLoc, this, [this] { BtnLocClick(); });
    // The list type is spelled out because labels and a check box have different pointer types,
    // from which a plain braced list could not be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{lbl_TituloQtde, lbl_qtdeND, lbl_TituloValor, lbl_valorObtido,
                                                      ckInverteSelecao})
        rodape->addWidget(w);
    rodape->addStretch(1);
    rodape->addWidget(CriaRotulo(this, QStringLiteral("lbl_PesquisarND"), QStringLiteral("Pesquisar ND")));
    rodape->addWidget(EdtG2);
    rodape->addWidget(Edt2);
    rodape->addWidget(BtnLoc);

    lbx_Informativo = new QListWidget(this);
    lbx_Informativo->setObjectName(QStringLiteral("lbx_Informativo"));
    lbx_Informativo->setMaximumHeight(120);
    layout->addWidget(lbx_Informativo);
    resize(760, 560);
}

void TFCadAjusteFiscal::showEvent(QShowEvent* evento)
{
    // This runs at each show, and SairClick merely hides the form, so the topmost state and the
    // images are applied again whenever it returns.
    korv::ui::Form::showEvent(evento);
    setTopMost();
    CarregaImagensFormulario(this);
}

void TFCadAjusteFiscal::mostraTotais(bool visiveis)
{
    for (QLabel* rotulo : {lbl_qtdeND, lbl_valorObtido, lbl_TituloQtde, lbl_TituloValor})
        rotulo->setVisible(visiveis);
}

void TFCadAjusteFiscal::mostraInformativo()
{
    lbx_Informativo->clear();
    lbx_Informativo->addItems(m_ajuste->Informativo());
}

void TFCadAjusteFiscal::SB_PesqClienteClick()
{
    // An empty result leaves the client already typed in place.
    const QString cliente = AbrePesquisa(QStringLiteral("TFPesqComplexaCliente"));
    if (!cliente.isEmpty())
        edt_cnpj_cpf->setText(cliente);
}

void TFCadAjusteFiscal::BitBtnOKClick()
{
    // With the client or the value blank, Busca still receives the fields but its result is
    // ignored: the totals are not touched and the cursor goes to the value.
    if (edt_cnpj_cpf->text().trimmed().isEmpty() || edt_valor->text().trimmed().isEmpty()) {
        m_ajuste->Busca(edt_cnpj_cpf->text(), edt_valor->text(), edt_periodo->text());
        edt_valor->setFocus();
        return;
    }
    {
        // This block bounds the wait: the cursor object and Reabilita undo their effect when it
        // ends, including on the early return or an exception. The button is disabled so that a
        // second click cannot start another search meanwhile.
        CursorEspera espera;
        BitBtnOK->setEnabled(false);
        struct Reabilita {
            QPushButton* botao;
            ~Reabilita() { botao->setEnabled(true); }
        } reabilita{BitBtnOK};
        // A search that fails leaves before the labels are written, and also skips the CTA step
        // below.
        if (!m_ajuste->Busca(edt_cnpj_cpf->text(), edt_valor->text(), edt_periodo->text()))
            return;
        lbl_qtdeND->setText(QString::number(m_ajuste->TotalND()));
        // The width of 8 pads on the left: 1234.5 becomes " 1234.50", with a point as the decimal
        // sign.
        lbl_valorObtido->setText(QString::asprintf("%8.2f", m_ajuste->Total().toDouble()));
        mostraTotais(true);
    }
    // After a successful search the typed CTA number is handed over again, as if the field had
    // just been left.
    if (!Edt_House->text().trimmed().isEmpty())
        Edt_HouseExit();
}

void TFCadAjusteFiscal::edt_valorExit()
{
    // An empty field is not formatted, so BitBtnOKClick still sees it as not filled in.
    if (!edt_valor->text().isEmpty())
        edt_valor->setText(TAjusteFiscal::FormataValor(edt_valor->text()));
}

void TFCadAjusteFiscal::Edt_HouseExit()
{
    // A static call: the next number is not tied to this form's m_ajuste. A blank field is passed
    // on as well.
    TAjusteFiscal::DefineProximoCTA(Edt_House->text());
}

// Serves one conversion request with a CTA screen of its own, which is not shown here. The
// resulting group and series are read back from that screen's fields, since ImprimeHouseND's
// return value is not used.
DocumentoConvertidoCTA TFCadAjusteFiscal::converteNoCTA(const PedidoConversaoCTA& pedido)
{
    auto* cta = new TFRelHouse(this);
    // Closes and releases the screen on return and on an exception alike. It runs after the
    // returned value has been built, so the fields below are still there to be read.
    struct Fecha {
        TFRelHouse* tela;
        ~Fecha()
        {
            tela->close();
            tela->deleteLater();
        }
    } fecha{cta};
    cta->ImprimeHouseND(pedido.grupo, pedido.nd, pedido.cta, pedido.pergunta, false, true, pedido.grupoDoc, pedido.serie,
                        false, false, false, 1);
    // A group that is not a number becomes 0, as toInt does on failure.
    return {.grupoDoc = cta->edtGrupoDoc->text().trimmed().toInt(), .serie = cta->EdtSerieDoc->currentText().trimmed()};
}

void TFCadAjusteFiscal::ImprimirClick()
{
    // The destructor refreshes the message list even when Imprime throws, so the clerk sees what
    // was reported up to that point.
    struct Mostra {
        TFCadAjusteFiscal* tela;
        ~Mostra() { tela->mostraInformativo(); }
    } mostra{this};
    UltimoLog = m_ajuste->Imprime(Edt_House->text());
}

void TFCadAjusteFiscal::ckInverteSelecaoClick()
{
    // Called on ticking and on unticking alike; the state of the box is not read.
    m_ajuste->InverteSelecao();
}

void TFCadAjusteFiscal::BtnLocClick()
{
    m_ajuste->Localiza(EdtG2->text(), Edt2->text());
}

void TFCadAjusteFiscal::IncluirClick()
{
    // The ND search fields EdtG2 and Edt2 are left as they are.
    for (QLineEdit* e : {edt_cnpj_cpf, edt_valor, Edt_House, edt_periodo})
        e->clear();
    m_ajuste->Novo();
    lbl_qtdeND->clear();
    lbl_valorObtido->clear();
    lbx_Informativo->clear();
}

void TFCadAjusteFiscal::SairClick()
{
    // Hidden rather than closed, so the model and its last search stay alive with the form.
    hide();
}
