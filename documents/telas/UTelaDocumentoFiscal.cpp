/*
 * Builds the two-page window for printing a transport document and for changing the documents of a
 * number range, and answers its clicks and field exits. The derived screen gives its engine the
 * callbacks of ganchos() and shows results through mostraPrevia and mostraSeries. Those write into
 * the widgets, which also serve as the shared state: printing, cancelling and the range change
 * read company, ND, key, group and series back from them. m_aereo, fixed at construction, selects
 * captions, object names, queue code and dialog.
 */
#include "documents/telas/UTelaDocumentoFiscal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UEnviaControleDoctosFiscais.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UWeb.h"
#include "FuncaoGlobal/UWebFiscal.h"
#include "documents/telas/UCadCTRC.h"
#include "documents/telas/UCadHouse.h"
#include "documents/telas/URetiradaCTe.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "platform/db/Connection.h"
#include "platform/ui/DialogHost.h"
#include <QScopeGuard>
#include <memory>
#include "forms/UFuncoesTela.h"

namespace {

// The parent owns the returned field, so nobody deletes it by hand. Fields made with an empty name
// get theirs later from the list in the constructor.
QLineEdit* edit(QWidget* pai, const QString& nome, bool leitura = false)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setReadOnly(leitura);
    return e;
}

// Only Pergunta brings Yes and No buttons, so it is the one kind whose answer can be IDYES; the
// message hook turns that into its boolean. The final return covers a value outside the
// enumeration.
int icone(TipoMensagemFiscal tipo)
{
    switch (tipo) {
    case TipoMensagemFiscal::Aviso: return MB_ICONWARNING;
    case TipoMensagemFiscal::Informacao: return MB_ICONINFORMATION;
    case TipoMensagemFiscal::Erro: return MB_ICONERROR;
    case TipoMensagemFiscal::Pergunta: return MB_YESNO | MB_ICONQUESTION;
    }
    return MB_OK;
}

}  // namespace

TTelaDocumentoFiscal::TTelaDocumentoFiscal(QWidget* parent, const QString& documento, bool aereo)
    : QWidget(parent, Qt::Window), m_aereo(aereo)
{
    // Qt deletes the window once it is closed, so it has to live on the heap, and no pointer to it
    // or hook capturing it may be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* raiz = new QVBoxLayout(this);
    PC_Paginas = new QTabWidget(this);
    PC_Paginas->setObjectName(QStringLiteral("PC_Paginas"));
    raiz->addWidget(PC_Paginas);
    Edt_Empresa = edit(this, QStringLiteral("Edt_Empresa"));
    Edt_Numero_ND = edit(this, QStringLiteral("Edt_Numero_ND"));
    Edt_Documento = edit(this, aereo ? QStringLiteral("Edt_House") : QStringLiteral("Edt_Ctrc"));
    edtGrupoDoc = edit(this, QStringLiteral("edtGrupoDoc"), true);
    EdtSerieDoc = new QComboBox(this);
    EdtSerieDoc->setObjectName(QStringLiteral("EdtSerieDoc"));
    SB_PesqGrupoEmpresa = new QToolButton(this);
    SB_PesqGrupoEmpresa->setObjectName(aereo ? QStringLiteral("BitBtn1") : QStringLiteral("SB_PesqGrupoEmpresa"));
    SB_PesqGrupoEmpresa->setText(QStringLiteral("..."));
    // The loop goes through addresses of the member pointers because the members hold nothing yet;
    // each gets a new read-only field.
    for (QLineEdit** e : {&EdtAliqICMS, &EdtBaseICMS, &EdtCalcICMS, &EdtVlICMS, &EdtCFOP, &EdtComFiscal, &EdtAliqISS,
                          &EdtVlISS, &EdtDecreto, &edtChaveAcessoCTe, &edtStatusCTe})
        *e = edit(this, QString(), true);
    // Names are matched to campos by position, so both lists must keep the same order and length:
    // nomes[4], "EdtCFOP", goes to campos[4], EdtCFOP.
    const QStringList nomes{"EdtAliqICMS", "EdtBaseICMS", "EdtCalcICMS", "EdtVlICMS", "EdtCFOP", "EdtComFiscal",
                            "EdtAliqISS", "EdtVlISS", "EdtDecreto", "edtChaveAcessoCTe", "edtStatusCTe"};
    const QList<QLineEdit*> campos{EdtAliqICMS, EdtBaseICMS, EdtCalcICMS, EdtVlICMS, EdtCFOP, EdtComFiscal,
                                   EdtAliqISS, EdtVlISS, EdtDecreto, edtChaveAcessoCTe, edtStatusCTe};
    for (int i = 0; i < campos.size(); ++i)
        campos[i]->setObjectName(nomes[i]);
    btnCancelaCTe = new QToolButton(this);
    btnCancelaCTe->setObjectName(QStringLiteral("btnCancelaCTe"));
    btnCancelaCTe->setToolTip(QStringLiteral("Solicitar cancelamento do CT-e"));
    btnCancelaCTe->setText(QStringLiteral("X"));
    ckDacte = new QCheckBox(QStringLiteral("DA&CTE"), this);
    ckDacte->setObjectName(QStringLiteral("ckDacte"));
    ckVisualizar = new QCheckBox(QStringLiteral("&Visualizar"), this);
    ckVisualizar->setObjectName(QStringLiteral("ckVisualizar"));
    Imprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    Imprimir->setObjectName(QStringLiteral("Imprimir"));
    Alterar = new QPushButton(QStringLiteral("&Alterar"), this);
    Alterar->setObjectName(QStringLiteral("Alterar"));
    // Stays disabled until PaginaChange or Ed_InicioExit turns it on; the first page has no range
    // to change.
    Alterar->setEnabled(false);
    Sair = new QPushButton(QStringLiteral("&Sair"), this);
    Sair->setObjectName(QStringLiteral("Sair"));
    GB_Manifesto = new QGroupBox(this);

    auto* pagina = new QWidget(PC_Paginas);
    auto* grade = new QGridLayout(pagina);
    grade->addWidget(new QLabel(QStringLiteral("Empresa"), pagina), 0, 0);
    grade->addWidget(Edt_Empresa, 0, 1);
    grade->addWidget(SB_PesqGrupoEmpresa, 0, 2);
    grade->addWidget(new QLabel(QStringLiteral("ND"), pagina), 0, 3);
    grade->addWidget(Edt_Numero_ND, 0, 4);
    grade->addWidget(new QLabel(documento, pagina), 1, 0);
    grade->addWidget(Edt_Documento, 1, 1);
    grade->addWidget(new QLabel(QStringLiteral("Grupo"), pagina), 1, 3);
    grade->addWidget(edtGrupoDoc, 1, 4);
    grade->addWidget(new QLabel(QStringLiteral("Série"), pagina), 1, 5);
    grade->addWidget(EdtSerieDoc, 1, 6);
    grade->addWidget(GB_Manifesto, 2, 0, 1, 7);
    auto* icms = new QGroupBox(QStringLiteral("Informativo de ICMS"), pagina);
    auto* gi = new QGridLayout(icms);
    const QStringList rotulos{"Alíq", "Base", "Cálculo", "Valor", "CFOP", "Comentário Fiscal"};
    // Relies on the first six entries of campos being the ICMS fields in the order of rotulos.
    // Inserting a field among them would put it under the wrong caption.
    for (int i = 0; i < 6; ++i) {
        gi->addWidget(new QLabel(rotulos[i], icms), 0, i);
        gi->addWidget(campos[i], 1, i);
    }
    grade->addWidget(icms, 3, 0, 1, 7);
    auto* iss = new QGroupBox(QStringLiteral("Informativo ISS"), pagina);
    auto* gs = new QGridLayout(iss);
    gs->addWidget(new QLabel(QStringLiteral("Alíq"), iss), 0, 0);
    gs->addWidget(EdtAliqISS, 1, 0);
    gs->addWidget(new QLabel(QStringLiteral("Valor"), iss), 0, 1);
    gs->addWidget(EdtVlISS, 1, 1);
    grade->addWidget(iss, 4, 0, 1, 3);
    auto* st = new QGroupBox(QStringLiteral("Substituição Tributária"), pagina);
    auto* gt = new QVBoxLayout(st);
    gt->addWidget(new QLabel(QStringLiteral("Decreto Substituição"), st));
    gt->addWidget(EdtDecreto);
    grade->addWidget(st, 4, 3, 1, 4);
    auto* cte = new QGroupBox(QStringLiteral("Conhecimento de Transporte Eletrônico"), pagina);
    auto* gc = new QGridLayout(cte);
    gc->addWidget(new QLabel(QStringLiteral("Chave de Acesso"), cte), 0, 0);
    gc->addWidget(edtChaveAcessoCTe, 1, 0);
    gc->addWidget(new QLabel(QStringLiteral("Status"), cte), 0, 1);
    gc->addWidget(edtStatusCTe, 1, 1);
    gc->addWidget(btnCancelaCTe, 1, 2);
    grade->addWidget(cte, 5, 0, 1, 7);
    grade->addWidget(ckDacte, 6, 0);
    grade->addWidget(ckVisualizar, 6, 1);
    PC_Paginas->addTab(pagina, QStringLiteral("Impressão"));

    auto* alterar = new QWidget(PC_Paginas);
    auto* ga = new QGridLayout(alterar);
    Edt_GrpAlterar = edit(alterar, QStringLiteral("Edt_GrpAlterar"));
    Sb = new QToolButton(alterar);
    Sb->setObjectName(QStringLiteral("Sb"));
    Sb->setText(QStringLiteral("..."));
    Ed_Inicio = edit(alterar, aereo ? QStringLiteral("Ed_CtaInicio") : QStringLiteral("Ed_CtrInicio"));
    Ed_Final = edit(alterar, aereo ? QStringLiteral("Ed_CtaFinal") : QStringLiteral("Ed_CtrFinal"));
    LabelFiltrando = new QLabel(aereo ? QStringLiteral("Filtrado CTA Aguarde.") : QStringLiteral("Filtrado CTR Aguarde."), alterar);
    LabelFiltrando->setObjectName(aereo ? QStringLiteral("Label20") : QStringLiteral("Label16"));
    // Takes its grid row but stays hidden until AlterarClick shows it while the range is being
    // selected.
    LabelFiltrando->hide();
    ga->addWidget(new QLabel(QStringLiteral("Empresa"), alterar), 0, 0);
    ga->addWidget(Edt_GrpAlterar, 0, 1);
    ga->addWidget(Sb, 0, 2);
    ga->addWidget(new QLabel(aereo ? QStringLiteral("CTA Inicial") : QStringLiteral("CTR Inicial"), alterar), 1, 0);
    ga->addWidget(Ed_Inicio, 1, 1);
    ga->addWidget(new QLabel(aereo ? QStringLiteral("CTA Final") : QStringLiteral("CTR Final"), alterar), 2, 0);
    ga->addWidget(Ed_Final, 2, 1);
    ga->addWidget(LabelFiltrando, 3, 0, 1, 3);
    if (aereo)
        ga->addWidget(
            new QLabel(QStringLiteral("Para Alterar a data de Emissão Informe a Empresa e CTA Inicio e Final após  Clique no Botão Alterar."),
                       alterar),
            4, 0, 1, 3);
    ga->setRowStretch(5, 1);
    PC_Paginas->addTab(alterar, aereo ? QStringLiteral("Alterar CTAs") : QStringLiteral("Alterar CTRs"));

    auto* barra = new QHBoxLayout;
    barra->addWidget(Imprimir);
    barra->addWidget(Alterar);
    barra->addStretch();
    barra->addWidget(Sair);
    raiz->addLayout(barra);

    AoClicar(Sair, this, [this] { close(); });
    AoClicar(btnCancelaCTe, this, [this] { btnCancelaCTeClick(); });
    AoClicar(SB_PesqGrupoEmpresa, this, [this] { SB_PesqGrupoEmpresaClick(); });
    AoSair(Edt_Empresa, this, [this] { Edt_EmpresaExit(); });
    // The same handler serves the search buttons of both pages; it looks at the current page to
    // know which field to fill.
    AoClicar(Sb, this, [this] { SB_PesqGrupoEmpresaClick(); });
    AoClicar(Alterar, this, [this] { AlterarClick(); });
    AoSair(Ed_Inicio, this, [this] { Ed_InicioExit(); });
    AoSair(Ed_Final, this, [this] { Ed_FinalExit(); });
    // Connected only after both pages exist. Adding the first tab already changes the current
    // index, and PaginaChange would then use Edt_GrpAlterar and the range fields before they were
    // created.
    connect(PC_Paginas, &QTabWidget::currentChanged, this, [this](int pagina) { PaginaChange(pagina); });
    // EdtAliqICMS is already read-only here; the call also gives it the colours of the locked
    // state.
    HabilitaAliquotaICMS(false);
}

// Most hooks capture this window, so the returned object must not be called after the window is
// gone. They are plain callbacks: the engine decides when each runs, and the message and printing
// ones use this window as parent.
GanchosDocumentoFiscal TTelaDocumentoFiscal::ganchos()
{
    GanchosDocumentoFiscal g;
    g.mensagem = [this](const QString& texto, TipoMensagemFiscal tipo) {
        // True only for an explicit Yes. Any other answer, including the closing of a plain
        // notice, comes back as false.
        return MensagemSistema(this, texto, icone(tipo)) == IDYES;
    };
    g.validaFiscal = [](int grupo, int nd) { return ValidaFiscalND(grupo, nd, true); };
    g.imprimeCTe = [this](int grupo, int nd, bool quieto) { ImprimeCTe(quieto, grupo, nd); };
    g.sessaoWeb = [] { return SessaoWebUsuario(); };
    // Reads the key of the note back from the database because EnfileiraCTe takes a query, not two
    // numbers. nota keeps that query alive during the call.
    g.enfileiraCTe = [this](int grupo, int nd) {
        QueryPtr nota = ExecutaSql(QStringLiteral("select cod_grupoempresa, numero_nd from dbo.nota_despacho "
                                                  "where cod_grupoempresa = :g and numero_nd = :n"),
                                   {grupo, nd});
        EnfileiraCTe(m_aereo ? QStringLiteral("02") : QStringLiteral("01"), *nota);
    };
    g.enviaControle = [](int grupo, int nd) { EnviaControleDoctosFiscais(QString::number(grupo), QString::number(nd)); };
    return g;
}

// Overwrites all eleven fields at once, so values of the previous document never mix with the new
// one; empty strings blank the fields. The key written here is the one btnCancelaCTeClick sends
// later.
void TTelaDocumentoFiscal::mostraPrevia(const PreviaFiscal& previa, const QString& chave, const QString& status)
{
    EdtAliqICMS->setText(previa.aliquota);
    EdtBaseICMS->setText(previa.base);
    EdtCalcICMS->setText(previa.calculo);
    EdtVlICMS->setText(previa.valor);
    EdtAliqISS->setText(previa.aliquotaIss);
    EdtVlISS->setText(previa.valorIss);
    EdtCFOP->setText(previa.cfop);
    EdtDecreto->setText(previa.decreto);
    EdtComFiscal->setText(previa.comentario);
    edtChaveAcessoCTe->setText(chave);
    edtStatusCTe->setText(status);
}

// Switches editing and colours together, so the user can see whether the rate may be typed. Only
// the rate field is affected; the other tax fields stay read-only.
void TTelaDocumentoFiscal::HabilitaAliquotaICMS(bool permitido)
{
    EdtAliqICMS->setReadOnly(!permitido);
    EdtAliqICMS->setStyleSheet(permitido ? QStringLiteral("background: white; color: black")
                                         : QStringLiteral("background: palette(highlight); color: white"));
}

// Sets the group and series that AlterarClick later copies into its range, so the first page
// influences the second.
void TTelaDocumentoFiscal::mostraSeries(const SeriesDocumento& series, int grupoDoc)
{
    edtGrupoDoc->setText(QString::number(grupoDoc));
    // Without clearing first, the series of the previous document would remain in the list.
    EdtSerieDoc->clear();
    EdtSerieDoc->addItems(series.series);
    // The combo box is not editable, so this selects a matching item and adds none. With series
    // "1" and "2" and "2" selected, index 1 becomes current; without a match the first item stays.
    EdtSerieDoc->setCurrentText(series.selecionada);
}

// Gathers the request from arguments, check boxes and the public Copias and ImprimeDANFEs, then
// leaves the whole retrieval to ImprimeCTeND.
void TTelaDocumentoFiscal::ImprimeCTe(bool quieto, int grupo, int nd)
{
    PedidoCTe p;
    // Each number falls back on its own: with grupo 0, nd 1234 and "7" in Edt_Empresa, the request
    // is for 7/1234. Text that is not a number becomes 0.
    p.grupo = grupo ? grupo : Edt_Empresa->text().trimmed().toInt();
    p.nd = nd ? nd : Edt_Numero_ND->text().trimmed().toInt();
    p.aereo = m_aereo;
    p.quieto = quieto;
    p.eletronico = ckDacte->isChecked();
    p.visualiza = ckVisualizar->isChecked();
    p.copias = Copias;
    p.danfes = ImprimeDANFEs;
    ImprimeCTeND(this, p);
}

// Works from what the fields hold at the click, not from a remembered document. If the user has
// typed another ND since the preview, the number and the displayed key belong to different
// documents.
void TTelaDocumentoFiscal::btnCancelaCTeClick()
{
    AbreCancelamentoCTe(Edt_Empresa->text().trimmed().toInt(), Edt_Numero_ND->text().trimmed().toInt(),
                        edtChaveAcessoCTe->text().trimmed());
}

void TTelaDocumentoFiscal::SB_PesqGrupoEmpresaClick()
{
    const QString grupo = AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoEmpresa"));
    // An empty answer from the search leaves both the fields and the focus as they were.
    if (grupo.isEmpty())
        return;
    if (PC_Paginas->currentIndex() == 1) {
        Edt_GrpAlterar->setText(grupo);
        // Setting the company by code does not re-evaluate Alterar. Moving the focus here means
        // that leaving this field runs Ed_InicioExit, which does.
        Ed_Inicio->setFocus();
        return;
    }
    Edt_Empresa->setText(grupo);
    Edt_Numero_ND->setFocus();
}

// Checks the company when the field loses focus. A blank field passes, so the user can leave it
// and use the search button; a refused code is cleared, without forcing the focus back.
void TTelaDocumentoFiscal::Edt_EmpresaExit()
{
    const QString grupo = Edt_Empresa->text().trimmed();
    if (grupo.isEmpty())
        return;
    bool ok = false;
    const int codigo = grupo.toInt(&ok);
    // The test of ok comes first, so text such as "12a" is refused without a database query. Only
    // the exact answer "NÃO" counts as a missing company.
    if (!ok || ConsultaValor(QStringLiteral("select retorna from dbo.stored_fk_grupoempresa(:c)"), {codigo}).toString() ==
                   QStringLiteral("NÃO")) {
        MensagemSistema(this, QStringLiteral("Grupo de Empresa não Existe."), MB_ICONWARNING);
        Edt_Empresa->clear();
    }
}

void TTelaDocumentoFiscal::Ed_InicioExit()
{
    // A blank end is filled with the start, making a range of one document: start 500 becomes 500
    // to 500. An end already typed is kept.
    if (!Ed_Inicio->text().trimmed().isEmpty() && Ed_Final->text().trimmed().isEmpty())
        Ed_Final->setText(Ed_Inicio->text().trimmed());
    // Needs only start and company, since the line above guarantees an end whenever there is a
    // start. On the air screen this is the only place that enables the button.
    Alterar->setEnabled(!Ed_Inicio->text().trimmed().isEmpty() && !Edt_GrpAlterar->text().trimmed().isEmpty());
}

void TTelaDocumentoFiscal::Ed_FinalExit()
{
    const QString final = Ed_Final->text().trimmed();
    // Compares as numbers, because as text "1000" would sort before "999". Unreadable text counts
    // as 0, so an end of "abc" after 500 also draws the message; a range with a blank side is not
    // judged.
    if (final.isEmpty() || Ed_Inicio->text().trimmed().isEmpty() || final.toLongLong() >= Ed_Inicio->text().trimmed().toLongLong())
        return;
    MensagemSistema(this, m_aereo ? QStringLiteral("Numero do CTA final esta menor que o CTA inicial.")
                                  : QStringLiteral("Numero do CTR final esta menor que o CTR inicial."),
                    MB_ICONWARNING);
    // The road screen sends the user back to the field; the air screen only warns and lets the
    // focus go on.
    if (!m_aereo)
        Ed_Final->setFocus();
}

void TTelaDocumentoFiscal::PaginaChange(int pagina)
{
    // Going back to the first page drops the range, so a later visit to the second page starts
    // blank.
    if (pagina == 0) {
        Edt_GrpAlterar->clear();
        Ed_Inicio->clear();
        Ed_Final->clear();
    }
    // On the second page the road button is available at once, while the air button waits for
    // Ed_InicioExit. AlterarClick therefore has to cope with blank fields itself.
    Alterar->setEnabled(pagina == 1 && !m_aereo);
}

// Validates the range, has SelecionaFaixaDocumentos select it, then opens the road or air dialog
// on the result. Every refusal leaves before the dialog is shown.
void TTelaDocumentoFiscal::AlterarClick()
{
    if (PC_Paginas->currentIndex() != 1)
        return;
    bool okGrupo = false, okInicio = false, okFinal = false;
    FaixaDocumentos faixa;
    faixa.aereo = m_aereo;
    faixa.grupo = Edt_GrpAlterar->text().trimmed().toInt(&okGrupo);
    faixa.inicio = Ed_Inicio->text().trimmed().toInt(&okInicio);
    faixa.fim = Ed_Final->text().trimmed().toInt(&okFinal);
    // Blank fields end the click silently, and must be tested before the conversion flags, since a
    // blank text also fails toInt and would draw the warning below.
    if (Edt_GrpAlterar->text().trimmed().isEmpty() || Ed_Inicio->text().trimmed().isEmpty() ||
        Ed_Final->text().trimmed().isEmpty())
        return;
    // Also catches numbers beyond the 32-bit range: "3000000000" fails the conversion and is
    // reported instead of wrapping to another document.
    if (!okGrupo || !okInicio || !okFinal) {
        MensagemSistema(this, QStringLiteral("Informe números válidos de empresa e documentos."), MB_ICONWARNING);
        return;
    }
    faixa.grupoDoc = edtGrupoDoc->text().trimmed().toInt();
    faixa.serie = EdtSerieDoc->currentText();
    LabelFiltrando->show();
    // Hides the label on each early return and also if the selection or the dialog throws.
    auto esconde = qScopeGuard([this] { LabelFiltrando->hide(); });
    QString recusa;
    const std::optional<int> linhas = SelecionaFaixaDocumentos(*FDMDataBase->ADODatabase, faixa, recusa);
    // No value means refused, with the reason in recusa. A count, even zero, goes on, and
    // AbreTabela then decides whether there is something to show.
    if (!linhas) {
        MensagemSistema(this, recusa, MB_ICONWARNING);
        return;
    }
    // Both dialogs are used through their common base. They receive only this window as parent,
    // not faixa, so the selection has to come first.
    std::unique_ptr<TCadFaixaDocumentos> dialogo;
    if (m_aereo)
        dialogo = std::make_unique<TFCadHouse>(this);
    else
        dialogo = std::make_unique<TFCadCTRC>(this);
    // The unique_ptr owns the dialog. If closing it also made Qt delete it, the pointer would be
    // left dangling and the close() after exec would touch a destroyed object.
    dialogo->setAttribute(Qt::WA_DeleteOnClose, false);
    if (!dialogo->AbreTabela()) {
        MensagemSistema(this, m_aereo ? QStringLiteral("Documento(s) não Localizado(s)!")
                                      : QStringLiteral("CTRs não foi localizado verifique se o número informado esta correto \r"
                                                       "ou CTRs pertence a outro grupo de empresa."),
                        MB_ICONWARNING);
        dialogo->close();
        return;
    }
    // Hidden explicitly because the guard acts only at the end of the function, and the label
    // would otherwise stay visible for as long as the dialog is open.
    LabelFiltrando->hide();
    korv::ui::DialogHost::exec(*dialogo);
    dialogo->close();
}
