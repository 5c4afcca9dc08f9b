#include "documents/telas/URelPreviewFiscal.h"

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UFuncoesNegocio.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "platform/report/UPortaImpressao.h"
#include "documents/UTextoHouse.h"
#include "platform/db/Connection.h"

TFRelPreviewFiscal::TFRelPreviewFiscal(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FRelPreviewFiscal"));
    setWindowTitle(QStringLiteral("Conversão de Documento Fiscal"));
}

bool TFRelPreviewFiscal::ImprimeHouseTexto(const QString& grupo, const QString& nd)
{
    const QString numero = NumeroNDDoArgumento(nd);
    bool ok = false;
    const int n = numero.toInt(&ok);
    const std::optional<LinhaHouseTexto> linha =
        ok ? LeLinhaHouseTexto(*FDMDataBase->ADODatabase, grupo.trimmed(), n) : std::nullopt;
    if (!linha) {
        MensagemSistema(this, QStringLiteral("CTA da Nota de Despacho %1-%2 não encontrado: nada foi impresso.").arg(grupo, numero),
                        MB_ICONWARNING);
        return false;
    }
    const QString codigo = ConsultaGrupoEmpresa(QStringLiteral("COD"), grupo.trimmed());
    const QString observacao =
        ConsultaValor(QStringLiteral("select dbo.getobservacaoimpressaoctario(:g, :n)"), {codigo.toInt(), n}).toString();
    const ResultadoImpressao r = EscrevePorta(PortaImpressao, TextoHouse(*linha, observacao));
    if (!r.ok) {
        MensagemSistema(this, QStringLiteral("Não foi possível imprimir o CTA:\r") + DescreveImpressao(r), MB_ICONERROR);
        return false;
    }
    if (r.arquivo)
        MensagemSistema(this, QStringLiteral("CTA da Nota de Despacho %1-%2: ").arg(grupo, numero) + DescreveImpressao(r),
                        MB_ICONINFORMATION);
    return true;
}

bool TFRelPreviewFiscal::ImprimeHouseTexto(const QString& grupo, int nd)
{
    return ImprimeHouseTexto(grupo, QString::number(nd));
}
