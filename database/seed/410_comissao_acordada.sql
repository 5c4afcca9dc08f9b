-- The banks a third party's account may be kept in, and the commission types the agreements of
-- a fresh install can take.
insert into dbo.banco_febraban (cod_compensacao, nome) values
  ('001', 'BANCO DO BRASIL S.A.'), ('033', 'BANCO SANTANDER (BRASIL) S.A.'), ('041', 'BANCO DO ESTADO DO RIO GRANDE DO SUL S.A.'),
  ('070', 'BRB - BANCO DE BRASILIA S.A.'), ('077', 'BANCO INTER S.A.'), ('104', 'CAIXA ECONOMICA FEDERAL'),
  ('208', 'BANCO BTG PACTUAL S.A.'), ('237', 'BANCO BRADESCO S.A.'), ('260', 'NU PAGAMENTOS S.A.'),
  ('341', 'ITAU UNIBANCO S.A.'), ('422', 'BANCO SAFRA S.A.'), ('748', 'BANCO COOPERATIVO SICREDI S.A.'),
  ('756', 'BANCO COOPERATIVO DO BRASIL S.A. - BANCOOB');

insert into dbo.agente_comissao_tipo (ds_comissaotipo, vl_comissaomax, vl_comissaopercterceiro) values
  ('ACORDO COMERCIAL', null, null), ('REENTREGA', 500, null), ('COLETA ESPECIAL', 300, 10);
