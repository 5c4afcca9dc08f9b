-- Staff functions, the branches of the separate catalog and the sister firm's suppliers, for
-- the demo.
insert into dbo.korvfuncao (id_funcao, ds_funcao) values
  (1, 'ANALISTA DE SISTEMAS'),
  (2, 'CONFERENTE'),
  (3, 'FATURISTA'),
  (4, 'ATENDENTE'),
  (5, 'SUPERVISOR');

insert into vev.tbdgrupo (id_grupo, ds_grupo) values
  (10, 'VEV SÃO PAULO'),
  (20, 'VEV BELO HORIZONTE'),
  (30, 'VEV RIO DE JANEIRO');

insert into fiscal.tbdpessoa (id_pessoa, ds_pessoa) values
  (501, 'KORVELTA FILIAL SÃO PAULO'),
  (502, 'KORVELTA FILIAL BELO HORIZONTE'),
  (503, 'KORVELTA FILIAL RIO DE JANEIRO');

insert into fiscal.tbdfornecedorgrupo (id_grupofornec, ds_grupofornec) values
  (1, 'TRANSPORTADORAS'),
  (2, 'AGENTES DE CARGA');
