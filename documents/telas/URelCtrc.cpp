/*
 * Screen code for converting a dispatch note into its CTRC and printing it. The decisions belong
 * to the engine m_emissao; each handler copies the fields into it with paraEngine, calls one
 * engine step and shows the outcome with daEngine. Printing comes back the other way: the engine
 * calls the imprime hook, which lands in imprimeDocumento and picks the CT-e, the group's report
 * or the dispatch note printout. Callers that drive the screen by code fill the engine's options
 * first and then run the same ImprimirClick as the button.
 */
#include "documents/telas/URelCtrc.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UEnviaControleDoctosFiscais.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "FuncaoGlobal/URelatorio.h"
#include "FuncaoGlobal/UWeb.h"
#include "FuncaoGlobal/UWebFiscal.h"
#include "documents/telas/UImpressaoND.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Connection.h"
#include "platform/report/Formula.h"
#include "platform/report/Relatorio.h"

TFRelCtrc::TFRelCtrc(QWidget* parent) : TTelaDocumentoFiscal(parent, QStringLiteral("No. CTRC"), false)
{
    setObjectName(QStringLiteral("FRelCtrc"));
    setWindowTitle(QStringLiteral("Emissão de CTR"));
    auto* suframa = new QHBoxLayout(GB_Manifesto);
    suframa->addWidget(new QLabel(QStringLiteral("Envio Suframa ?"), GB_Manifesto));
    RG_SuframaSim = new QRadioButton(QStringLiteral("Sim"), GB_Manifesto);
    RG_SuframaSim->setObjectName(QStringLiteral("RG_SuframaSim"));
    RG_SuframaNao = new QRadioButton(QStringLiteral("Não"), GB_Manifesto);
    RG_SuframaNao->setObjectName(QStringLiteral("RG_SuframaNao"));
    // Não is the starting choice, so the manifest field starts disabled to match; RG_SuframaClick
    // keeps the two in step afterwards.
    RG_SuframaNao->setChecked(true);
    Edt_Manifesto = new QLineEdit(GB_Manifesto);
    Edt_Manifesto->setObjectName(QStringLiteral("Edt_Manifesto"));
    Edt_Manifesto->setEnabled(false);
    suframa->addWidget(RG_SuframaSim);
    suframa->addWidget(RG_SuframaNao);
    suframa->addWidget(new QLabel(QStringLiteral("No. Manifesto"), GB_Manifesto));
    suframa->addWidget(Edt_Manifesto);

    // The hook must be set before the engine is built, because the engine receives g in its
    // constructor. The false marks a first print, as opposed to the true that ReimprimeCTRC
    // passes.
    GanchosDocumentoFiscal g = ganchos();
    g.imprime = [this](int grupo, int nd) { imprimeDocumento(false, grupo, nd); };
    m_emissao = std::make_unique<TEmissaoCTRC>(*FDMDataBase->ADODatabase, g);
    m_emissao->grupoLogado = GrupoEmpresaLogado;
    m_emissao->usuario = UsuarioLogadoCurto;
    m_emissao->setor = SetorUsuario;
    // A comma list from the settings; empty pieces are dropped, so "12,,15" gives two entries, 12
    // and 15. Blanks around an entry are kept.
    m_emissao->isentosFatura = LeIni(QStringLiteral("IMPRESSO"), QStringLiteral("ISENTOS_FATURA_CTRC")).split(
        QLatin1Char(','), Qt::SkipEmptyParts);
    Edt_Empresa->setText(QString::number(GrupoEmpresaLogado));
    // Needs m_emissao to exist already, since the series are loaded into the engine and shown from
    // there.
    CarregaSeriesCTRC(GrupoEmpresaLogado);
    ckDacte->setEnabled(PermiteEmitirCTeRodoviario());

    AoSair(Edt_Numero_ND, this, [this] { Edt_Numero_NDExit(); });
    AoSair(Edt_Documento, this, [this] { Edt_CtrcExit(); });
    AoClicar(Imprimir, this, [this] { ImprimirClick(); });
    AoClicar(RG_SuframaSim, this, [this] { RG_SuframaClick(); });
    AoClicar(RG_SuframaNao, this, [this] { RG_SuframaClick(); });
    // textEdited fires for typing only, not for setText, so daEngine can rewrite the number
    // without locking the rate that the engine has just left editable.
    connect(Edt_Numero_ND, &QLineEdit::textEdited, this, [this] { HabilitaAliquotaICMS(false); });
}

TFRelCtrc::~TFRelCtrc() = default;

// Screen to engine, run before each engine step. The requested focus is reset here, so that a
// field asked for by an earlier step does not take the focus again.
void TFRelCtrc::paraEngine()
{
    m_emissao->grupo = Edt_Empresa->text().trimmed();
    m_emissao->nd = Edt_Numero_ND->text().trimmed();
    m_emissao->numero = Edt_Documento->text().trimmed();
    m_emissao->aliquotaDigitada = EdtAliqICMS->text();
    m_emissao->aliquotaEditavel = !EdtAliqICMS->isReadOnly();
    m_emissao->opcoes.eletronico = ckDacte->isChecked();
    m_emissao->opcoes.copias = Copias;
    m_emissao->opcoes.danfes = ImprimeDANFEs;
    m_emissao->foco = TEmissaoCTRC::Campo::Nenhum;
    // With an empty list there is no current text, and the engine keeps the selection it already
    // has.
    if (EdtSerieDoc->count() > 0)
        m_emissao->series.selecionada = EdtSerieDoc->currentText();
}

// Engine to screen, run after each engine step, including one that refused the input: the engine
// may have changed the group, note or number, and the focus it asks for is applied last.
void TFRelCtrc::daEngine()
{
    Edt_Empresa->setText(m_emissao->grupo);
    Edt_Numero_ND->setText(m_emissao->nd);
    Edt_Documento->setText(m_emissao->numero);
    mostraSeries(m_emissao->series, m_emissao->grupoDoc);
    mostraPrevia(m_emissao->previa, m_emissao->chaveCTe, m_emissao->statusCTe);
    HabilitaAliquotaICMS(m_emissao->aliquotaEditavel);
    // This only ever turns the button on; when the engine does not enable it, the button stays as
    // it was.
    Alterar->setEnabled(Alterar->isEnabled() || m_emissao->alterarHabilitado);
    switch (m_emissao->foco) {
    case TEmissaoCTRC::Campo::Grupo: Edt_Empresa->setFocus(); break;
    case TEmissaoCTRC::Campo::ND: Edt_Numero_ND->setFocus(); break;
    case TEmissaoCTRC::Campo::Numero: Edt_Documento->setFocus(); break;
    case TEmissaoCTRC::Campo::Nenhum: break;
    }
}

// Drives the screen without a user. Group, note and number go straight into the engine's options,
// while the electronic flag, copies and DANFEs go through the screen's own state, because
// paraEngine copies those three from there and would overwrite values set directly in the options.
void TFRelCtrc::ImprimeCtrcND(int grupo, int nd, int numero, bool pergunta, bool reimprimeSilencioso, bool aceitaFaturado,
                              bool semImpressao, bool eletronico, int copias, bool danfes)
{
    OpcoesEmissaoCTRC& o = m_emissao->opcoes;
    o.grupo = grupo;
    o.nd = nd;
    o.numero = numero;
    o.pergunta = pergunta;
    o.reimprimeSilencioso = reimprimeSilencioso;
    o.aceitaFaturado = aceitaFaturado;
    // A silent reprint wins over the request not to print: with both true the result is false, so
    // imprimeDocumento does not stop early.
    o.semImpressao = reimprimeSilencioso ? false : semImpressao;
    ckDacte->setChecked(eletronico);
    Copias = copias;
    ImprimeDANFEs = danfes;
    setWindowState(Qt::WindowMinimized);
    show();
    // Lets the minimised window finish showing before the printing occupies the thread.
    QApplication::processEvents();
    ImprimirClick();
}

void TFRelCtrc::ImprimeCtrcND(int grupo, int nd, int numero, bool eletronico, int copias, bool danfes)
{
    ImprimeCtrcND(grupo, nd, numero, false, true, true, false, eletronico, copias, danfes);
}

void TFRelCtrc::Edt_Numero_NDExit()
{
    paraEngine();
    CursorEspera espera;
    m_emissao->ChecaND();
    daEngine();
}

void TFRelCtrc::Edt_CtrcExit()
{
    paraEngine();
    m_emissao->ChecaNumero();
    daEngine();
}

void TFRelCtrc::ImprimirClick()
{
    paraEngine();
    m_emissao->Imprimir();
    daEngine();
}

// Prints again from the numbers on the screen without running the engine's checks. Text that is
// not a number becomes 0.
void TFRelCtrc::ReimprimeCTRC()
{
    imprimeDocumento(true, Edt_Empresa->text().trimmed().toInt(), Edt_Numero_ND->text().trimmed().toInt());
}

// Chooses the output in this order: nothing when printing is off, then, if the series has a model,
// the CT-e or the group's report, and without a model the dispatch note printout, followed by the
// CT-e when ckDacte is checked.
void TFRelCtrc::imprimeDocumento(bool reimpressao, int grupo, int nd)
{
    QApplication::processEvents();
    const QString modelo = m_emissao->series.modelo;
    if (m_emissao->opcoes.semImpressao)
        return;
    if (!modelo.isEmpty()) {
        if (ckDacte->isChecked()) {
            ImprimeCTe(false, grupo, nd);
            return;
        }
        // Swaps the last three characters for the report extension, so a model "Modelo.txt"
        // becomes "Modelo.rpt". The model name must therefore end in a three-letter extension.
        const QString arquivo = modelo.left(modelo.size() - 3) + QStringLiteral("rpt");
        if (!BaixaRelatorio(arquivo))
            return;
        try {
            korv::report::Relatorio relatorio(korv::report::CarregaDefinicao(arquivo));
            const auto& parametros = relatorio.definicao().parametros;
            // The values are bound by position, group first and note second, so each report may
            // name its parameters freely. A report with fewer than two gets none.
            if (parametros.size() >= 2) {
                relatorio.defineParametro(parametros[0].nome, grupo);
                relatorio.defineParametro(parametros[1].nome, nd);
            }
            ExecutaCrystal(relatorio, SaidaRelatorio::Impressora, m_primeiroRelatorio);
            // Reached only when the report ran without an exception; after a formula error the
            // next attempt still counts as the first report.
            m_primeiroRelatorio = false;
        } catch (const korv::report::ErroFormula& erro) {
            MensagemSistema(this, QString::fromUtf8(erro.what()), MB_ICONERROR);
        }
        return;
    }
    QueryPtr registro = ExecutaSql(QStringLiteral("select * from dbo.stored_imprime_ctrc(:g, :n, 0)"), {grupo, nd});
    QueryPtr cubagem = ExecutaSql(QStringLiteral("select * from dbo.nota_despacho_cubagem where cod_grupoempresa = :g "
                                                 "and numero_nd = :n order by sequencia_cubagem"),
                                  {grupo, nd});
    QueryPtr notas = ExecutaSql(QStringLiteral("select * from dbo.nota_despacho_notafiscal where cod_grupoempresa = :g "
                                               "and numero_nd = :n order by sequencia_notafiscal"),
                                {grupo, nd});
    // Only a first print with ckDacte checked names the Ctr.txt file; a reprint or a plain CTRC
    // passes an empty name.
    const QString porta = !reimpressao && ckDacte->isChecked() ? CaminhoPastaSistema(QStringLiteral("Ctr.txt")) : QString();
    CriaImpressaoND(this, *registro, *cubagem, *notas, QStringLiteral("C"), porta, false, true, false, false);
    if (ckDacte->isChecked())
        ImprimeCTe(false, grupo, nd);
}

// With Sim the manifest number is fetched from the database on each call and the field opens for
// editing. With Não the field is only disabled and its text stays.
void TFRelCtrc::RG_SuframaClick()
{
    const bool sim = RG_SuframaSim->isChecked();
    if (sim)
        Edt_Manifesto->setText(ConsultaValor(QStringLiteral("select manifesto from dbo.stored_seq_manifesto_suframa()")).toString());
    Edt_Manifesto->setEnabled(sim);
}

void TFRelCtrc::ImprimeCTeCTRC(bool quieto)
{
    ImprimeCTe(quieto);
}

bool TFRelCtrc::PermiteEmitirCTeRodoviario()
{
    return PermiteEmitirCTe(*FDMDataBase->ADODatabase, GrupoEmpresaLogado, UsuarioLogadoCurto, false);
}

// The engine has to load the group's series first, because mostraSeries displays what the engine
// holds.
void TFRelCtrc::CarregaSeriesCTRC(int grupo)
{
    m_emissao->DefineGrupoDoc(grupo);
    mostraSeries(m_emissao->series, grupo);
}
