-- The views report workbooks may read.
insert into dbo.excelbd_visao (visao, descricao) values
  ('dbo.view_pesquisaestado', 'Estados'),
  ('dbo.view_pesquisacidade', 'Cidades'),
  ('dbo.view_pesquisapais', 'Países'),
  ('dbo.view_pesquisasiglaaerea', 'Siglas aéreas'),
  ('dbo.view_pesquisacliente', 'Clientes'),
  ('dbo.view_pesquisagrupocliente', 'Grupos de clientes'),
  ('dbo.view_pesquisacoleta', 'Coletas'),
  ('dbo.view_historico_carga', 'Histórico de carga'),
  ('dbo.view_relatorio_awb_house', 'AWB house');
