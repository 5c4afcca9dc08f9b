#include "billing/tela/UCadFaturaArquivo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "FuncaoGlobal/UArquivos.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/DbError.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DialogHost.h"

using korv::db::DatasetState;

namespace {

QString campoTexto(const korv::db::Dataset& qry, const QString& campo)
{
    return qry.fieldByName(campo).asString().trimmed();
}

// A stored name is typed by whoever attached the file: only its last part, without characters a
// file name cannot hold, names the copy written to open it.
QString nomeSeguro(const QString& nome)
{
    QString limpo = QFileInfo(QString(nome).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    limpo.remove(QRegularExpression(QStringLiteral("[\\x00-\\x1f:*?\"<>|]")));
    if (limpo.isEmpty() || limpo == QLatin1String(".") || limpo == QLatin1String(".."))
        limpo = QStringLiteral("arquivo");
    return limpo;
}

}  // namespace

TFCadFaturaArquivo::TFCadFaturaArquivo(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadFaturaArquivo"));
    setWindowTitle(QStringLiteral("Cadastro de Arquivos de Faturamento"));
    Qry->setSql(QStringLiteral(
        "select a.cod_grupoempresa, a.numero_fat, a.id_seq, a.ole_filename, a.id_tp_doc, d.desc_docto, a.dt_inclusao, a.ds_user "
        "  from korvelta_check_list.fatura_arquivos a "
        "  left join dbo.docto_diversos d on d.id_docto = a.id_tp_doc "
        " where a.cod_grupoempresa = :cod_grupoempresa and a.numero_fat = :numero_fat "
        " order by a.id_seq"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_FATURA_ARQUIVOS"));

    auto* layout = new QVBoxLayout(Painel);
    auto* linhaArquivo = new QWidget(Painel);
    auto* grade = new QGridLayout(linhaArquivo);
    grade->setContentsMargins(0, 0, 0, 0);
    EdtArquivo = new QLineEdit(linhaArquivo);
    EdtArquivo->setObjectName(QStringLiteral("EdtArquivo"));
    SB_Arquivo = new QToolButton(linhaArquivo);
    SB_Arquivo->setObjectName(QStringLiteral("SB_Arquivo"));
    SB_Arquivo->setText(QStringLiteral("..."));
    grade->addWidget(new QLabel(QStringLiteral("Informe o arquivo a ser vinculado:"), linhaArquivo), 0, 0, 1, 2);
    grade->addWidget(EdtArquivo, 1, 0);
    grade->addWidget(SB_Arquivo, 1, 1);
    SB_TipoDoc = new QToolButton(linhaArquivo);
    SB_TipoDoc->setObjectName(QStringLiteral("SB_TipoDoc"));
    SB_TipoDoc->setText(QStringLiteral("..."));
    auto* campos = new QWidget(linhaArquivo);
    DeclaraCampos({{{.campo = QStringLiteral("DESC_DOCTO"), .rotulo = QStringLiteral("Tipo de Documento"),
                     .tipo = TipoCampo::Leitura, .nome = QStringLiteral("DbEdt_TipoDoc")}}},
                  campos);
    grade->addWidget(campos, 2, 0);
    grade->addWidget(SB_TipoDoc, 2, 1, Qt::AlignBottom);
    layout->addWidget(linhaArquivo);
    GrdArquivos = CriaGradeLista(Painel, QStringLiteral("GrdArquivos"), ds,
                                 {{QStringLiteral("DESC_DOCTO"), QStringLiteral("Tipo de Documento")},
                                  {QStringLiteral("OLE_FILENAME"), QStringLiteral("Arquivo")},
                                  {QStringLiteral("DT_INCLUSAO"), QStringLiteral("Data")},
                                  {QStringLiteral("DS_USER"), QStringLiteral("Responsável")}});
    layout->addWidget(GrdArquivos, 1);

    AoClicar(SB_Arquivo, this, [this] { SB_ArquivoClick(); });
    AoClicar(SB_TipoDoc, this, [this] { SB_TipoDocClick(); });
    connect(GrdArquivos, &korv::ui::DBGrid::doubleClicked, this, [this] { ExecutaAcao(this, [this] { AbreArquivo(); }); });

    SetVar({.nivel2 = QStringLiteral("Faturamento"),
            .nivel3 = QStringLiteral("Lançamento Fatura"),
            .paramRetorno1 = QStringLiteral("@RET_COD_GRUPOEMPRESA"),
            .paramRetorno2 = QStringLiteral("@RET_NUMERO_FAT"),
            .chaveSimples = false});
    FormCreate();
    // Files are attached or removed, never changed; the screen lives inside the invoice screen.
    for (QAction* acao : ToolBar->actions())
        if (QWidget* botao = ToolBar->widgetForAction(acao); botao == Alterar || botao == Pesquisar || botao == Sair)
            acao->setVisible(false);
}

void TFCadFaturaArquivo::CarregaArquivosFatura(int grupo, int numero)
{
    m_grupo = grupo;
    m_numero = numero;
    Editor().abrePorChaves({QString::number(grupo), QString::number(numero)});
    Botoes();
}

void TFCadFaturaArquivo::HabilitaCampos(bool habilitado)
{
    TFCadModel::HabilitaCampos(habilitado);
    GrdArquivos->setEnabled(true);  // the list is read and opened in any state
}

void TFCadFaturaArquivo::IncluirClick()
{
    TFCadModel::IncluirClick();
    Qry->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).setValue(m_grupo);
    Qry->fieldByName(QStringLiteral("NUMERO_FAT")).setValue(m_numero);
    EdtArquivo->clear();
    EdtArquivo->setFocus();
}

void TFCadFaturaArquivo::SB_ArquivoClick()
{
    const QString arquivo = korv::ui::DialogHost::openFileName(this, QStringLiteral("Selecione o arquivo de importação"), {},
                                                               QStringLiteral("Todos os Arquivos (*)"));
    if (!arquivo.isEmpty())
        EdtArquivo->setText(QDir::toNativeSeparators(arquivo));
}

// The document type: the lookup's id and description, both emptied when it is cancelled.
void TFCadFaturaArquivo::SB_TipoDocClick()
{
    if (Qry->state() != DatasetState::Insert)
        return;
    LimpaRetornoPesquisa(1, 3);
    AbrePesquisa(QStringLiteral("TFPesqDiversosColeta"));
    const QString id = RetornoPesquisa3.trimmed();
    Qry->fieldByName(QStringLiteral("ID_TP_DOC")).setValue(id.isEmpty() ? korv::db::Variant() : korv::db::Variant(id.toInt()));
    Qry->fieldByName(QStringLiteral("DESC_DOCTO")).setValue(id.isEmpty() ? korv::db::Variant() : korv::db::Variant(RetornoPesquisa2.trimmed()));
}

void TFCadFaturaArquivo::GravarClick()
{
    if (Acao() != QLatin1String("I"))
        return;
    const QString caminho = EdtArquivo->text().trimmed();
    if (caminho.isEmpty()) {
        MensagemSistema(this, QStringLiteral("Informe o arquivo a ser vinculado!"), MB_ICONINFORMATION);
        return;
    }
    QFile arquivo(QDir::fromNativeSeparators(caminho));
    if (!QFileInfo(arquivo).isFile()) {
        MensagemSistema(this, QStringLiteral("Arquivo não encontrado!"), MB_ICONINFORMATION);
        return;
    }
    if (!arquivo.open(QIODevice::ReadOnly)) {
        MensagemSistema(this, QStringLiteral("Não foi possível ler o arquivo: ") + arquivo.errorString(), MB_ICONERROR);
        return;
    }
    executaProcedimento(QStringLiteral("I"), arquivo.readAll(), QFileInfo(arquivo).fileName());
    EdtArquivo->clear();
}

// Removes the current file at once: no question, no file check.
void TFCadFaturaArquivo::ExcluirClick()
{
    if (!Qry->isActive() || Qry->isEmpty() || Qry->state() != DatasetState::Browse)
        return;
    executaProcedimento(QStringLiteral("E"), {}, {});
}

void TFCadFaturaArquivo::CancelarClick()
{
    TFCadModel::CancelarClick();
    EdtArquivo->clear();
    if (m_numero > 0)
        CarregaArquivosFatura(m_grupo, m_numero);
}

void TFCadFaturaArquivo::executaProcedimento(const QString& tipo, const QByteArray& conteudo, const QString& nomeArquivo)
{
    korv::db::Params& p = Stored->parameters();
    p.byName(QStringLiteral("@TIPO")).value = tipo;
    p.byName(QStringLiteral("@COD_GRUPOEMPRESA")).value = Qry->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value();
    p.byName(QStringLiteral("@NUMERO_FAT")).value = Qry->fieldByName(QStringLiteral("NUMERO_FAT")).value();
    p.byName(QStringLiteral("@ID_SEQ")).value = Qry->fieldByName(QStringLiteral("ID_SEQ")).value();
    p.byName(QStringLiteral("@OLE_DOC")).value = tipo == QLatin1String("I") ? korv::db::Variant(conteudo) : korv::db::Variant();
    p.byName(QStringLiteral("@OLE_FILENAME")).value = tipo == QLatin1String("I") ? korv::db::Variant(nomeArquivo) : korv::db::Variant();
    p.byName(QStringLiteral("@ID_TP_DOC")).value = Qry->fieldByName(QStringLiteral("ID_TP_DOC")).value();
    p.byName(QStringLiteral("@DT_INCLUSAO")).value = QDateTime::currentDateTime();
    p.byName(QStringLiteral("@DS_USER")).value = UsuarioLogadoCurto;
    Stored->execute();
    const QString grupo = p.byName(QStringLiteral("@RET_COD_GRUPOEMPRESA")).asString();
    const QString numero = p.byName(QStringLiteral("@RET_NUMERO_FAT")).asString();
    if (Qry->state() != DatasetState::Browse)
        Qry->cancel();
    Editor().limpaAcao();
    Editor().abrePorChaves({grupo, numero});
    HabilitaCampos(false);
    Botoes();
    if (Incluir->isEnabled())
        Incluir->setFocus();
}

QString TFCadFaturaArquivo::AbreArquivo()
{
    if (!Qry->isActive() || Qry->isEmpty() || Qry->state() != DatasetState::Browse)
        return {};
    const QByteArray conteudo =
        Qry->connection()
            ->queryValue(QStringLiteral("select ole_doc from korvelta_check_list.fatura_arquivos "
                                        " where cod_grupoempresa = :g and numero_fat = :n and id_seq = :s"),
                         {Qry->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value(),
                          Qry->fieldByName(QStringLiteral("NUMERO_FAT")).value(), Qry->fieldByName(QStringLiteral("ID_SEQ")).value()})
            .toByteArray();
    const QString pasta = CaminhoPastaSistema(QStringLiteral("ArquivosFatura"));
    QDir().mkpath(pasta);
    const QString caminho = QDir(pasta).filePath(nomeSeguro(campoTexto(*Qry, QStringLiteral("OLE_FILENAME"))));
    QFile saida(caminho);
    if (!saida.open(QIODevice::WriteOnly | QIODevice::Truncate) || saida.write(conteudo) != conteudo.size()) {
        MensagemSistema(this, QStringLiteral("Não foi possível gravar o arquivo ") + caminho + QStringLiteral(": ") + saida.errorString(),
                        MB_ICONERROR);
        return {};
    }
    saida.close();
    ExecutaArquivo(caminho);
    return caminho;
}
