-- Reason types used by the screens and a few reasons of each, for the demo.
insert into dbo.motivos_tipo (tp_motivo, ds_motivo_tipo, usua_inclusao, dt_inclusao) values
  (1, 'ALTERAÇÃO DE ND', 'ADMIN', localtimestamp),
  (3, 'RECÁLCULO DE FRETE', 'ADMIN', localtimestamp),
  (4, 'ALTERAÇÃO DE TARIFA', 'ADMIN', localtimestamp),
  (6, 'ALTERAÇÃO DE AWB', 'ADMIN', localtimestamp),
  (10, 'ND DE COMPLEMENTO', 'ADMIN', localtimestamp),
  (11, 'ND CONVENCIONAL EM AWB EXPRESSO', 'ADMIN', localtimestamp),
  (15, 'JUSTIFICATIVA DE ND NÃO FATURADA', 'ADMIN', localtimestamp),
  (18, 'DESPESA COM ESCOLTA', 'ADMIN', localtimestamp),
  (20, 'ND NÃO FATURADA', 'ADMIN', localtimestamp),
  (21, 'COLETA IMPRODUTIVA', 'ADMIN', localtimestamp),
  (23, 'PENDÊNCIA DE PROTOCOLO', 'ADMIN', localtimestamp);

insert into dbo.motivos (tp_motivo, seq, ds_motivo, tp_pareto, id_korvgrupo, informa_nd_original) values
  (1, 1, 'CORREÇÃO DE DIGITAÇÃO', 'T', 2, 'N'),
  (1, 2, 'SOLICITAÇÃO DO CLIENTE', 'R', 4, 'N'),
  (3, 1, 'PESO DIVERGENTE', 'R', 2, 'N'),
  (4, 1, 'REAJUSTE ANUAL', 'T', 3, 'N'),
  (4, 2, 'NEGOCIAÇÃO COMERCIAL', 'R', 3, 'N'),
  (6, 1, 'CORREÇÃO DE DIGITAÇÃO', 'T', 2, 'N'),
  (10, 1, 'DIFERENÇA DE PESO', 'R', 3, 'S'),
  (10, 2, 'TAXA NÃO COBRADA - ARMAZENAGEM', 'T', 3, 'S'),
  (10, 3, 'COBRANÇA AVULSA', 'T', 3, 'N'),
  (11, 1, 'FALTA DE ESPAÇO NO VOO', 'C', 2, 'N'),
  (15, 1, 'AGUARDANDO APROVAÇÃO DO CLIENTE', 'R', 3, 'N'),
  (15, 2, 'DIVERGÊNCIA DE VALOR', 'T', 3, 'N'),
  (15, 3, 'COMPROVANTE DE ENTREGA PENDENTE', 'T', 3, 'N'),
  (18, 1, 'CARGA DE ALTO VALOR', 'R', 2, 'N'),
  (20, 1, 'AGUARDANDO DOCUMENTAÇÃO', 'R', 3, 'N'),
  (21, 1, 'CLIENTE AUSENTE', 'R', 4, 'N'),
  (23, 1, 'DOCUMENTO NÃO RECEBIDO', 'T', 2, 'N');

insert into dbo.motivos_campos_definicao (tp_motivo, campo, comentario) values
  (1, 1, 'E-mail de aviso ao responsável'),
  (10, 1, 'Percentual máximo do complemento'),
  (10, 2, 'Exige aprovação do supervisor (S/N)');
