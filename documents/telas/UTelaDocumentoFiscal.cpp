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

#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UWeb.h"
#include "FuncaoGlobal/UWebFiscal.h"
#include "documents/telas/URetiradaCTe.h"
#include "forms/UFuncoesTela.h"

namespace {

QLineEdit* edit(QWidget* pai, const QString& nome, bool leitura = false)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setReadOnly(leitura);
    return e;
}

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
    for (QLineEdit** e : {&EdtAliqICMS, &EdtBaseICMS, &EdtCalcICMS, &EdtVlICMS, &EdtCFOP, &EdtComFiscal, &EdtAliqISS,
                          &EdtVlISS, &EdtDecreto, &edtChaveAcessoCTe, &edtStatusCTe})
        *e = edit(this, QString(), true);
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
    HabilitaAliquotaICMS(false);
}

GanchosDocumentoFiscal TTelaDocumentoFiscal::ganchos()
{
    GanchosDocumentoFiscal g;
    g.mensagem = [this](const QString& texto, TipoMensagemFiscal tipo) {
        return MensagemSistema(this, texto, icone(tipo)) == IDYES;
    };
    g.validaFiscal = [](int grupo, int nd) { return ValidaFiscalND(grupo, nd, true); };
    g.imprimeCTe = [this](bool quieto) { ImprimeCTe(quieto); };
    g.sessaoWeb = [] { return SessaoWebUsuario(); };
    return g;
}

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

void TTelaDocumentoFiscal::HabilitaAliquotaICMS(bool permitido)
{
    EdtAliqICMS->setReadOnly(!permitido);
    EdtAliqICMS->setStyleSheet(permitido ? QStringLiteral("background: white; color: black")
                                         : QStringLiteral("background: palette(highlight); color: white"));
}

void TTelaDocumentoFiscal::mostraSeries(const SeriesDocumento& series, int grupoDoc)
{
    edtGrupoDoc->setText(QString::number(grupoDoc));
    EdtSerieDoc->clear();
    EdtSerieDoc->addItems(series.series);
    EdtSerieDoc->setCurrentText(series.selecionada);
}

void TTelaDocumentoFiscal::ImprimeCTe(bool quieto)
{
    PedidoCTe p;
    p.grupo = Edt_Empresa->text().trimmed().toInt();
    p.nd = Edt_Numero_ND->text().trimmed().toInt();
    p.aereo = m_aereo;
    p.quieto = quieto;
    p.eletronico = ckDacte->isChecked();
    p.visualiza = ckVisualizar->isChecked();
    p.copias = Copias;
    p.danfes = ImprimeDANFEs;
    ImprimeCTeND(this, p);
}

void TTelaDocumentoFiscal::btnCancelaCTeClick()
{
    AbreCancelamentoCTe(Edt_Empresa->text().trimmed().toInt(), Edt_Numero_ND->text().trimmed().toInt(),
                        edtChaveAcessoCTe->text().trimmed());
}

void TTelaDocumentoFiscal::SB_PesqGrupoEmpresaClick()
{
    const QString grupo = AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoEmpresa"));
    if (grupo.isEmpty())
        return;
    Edt_Empresa->setText(grupo);
    Edt_Numero_ND->setFocus();
}

void TTelaDocumentoFiscal::Edt_EmpresaExit()
{
    const QString grupo = Edt_Empresa->text().trimmed();
    if (grupo.isEmpty())
        return;
    bool ok = false;
    const int codigo = grupo.toInt(&ok);
    if (!ok || ConsultaValor(QStringLiteral("select retorna from dbo.stored_fk_grupoempresa(:c)"), {codigo}).toString() ==
                   QStringLiteral("NÃO")) {
        MensagemSistema(this, QStringLiteral("Grupo de Empresa não Existe."), MB_ICONWARNING);
        Edt_Empresa->clear();
    }
}
