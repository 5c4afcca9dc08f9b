-- The columns the dynamic tariff import maps: the route, its values and one weight band a row
-- for the client tariffs; the route rates of the airlines' general AWB tariff.
insert into dbo.tarimporta_config_campos (id_importacao, seq, nome_campo)
select 1, n, c
  from unnest(array['SIG_ORIGEM', 'SIG_DESTINO', 'PESO_DE', 'PESO_ATE', 'VALOR', 'VALOR_FIXO', 'DESCONTO',
                    'TAXA_MIN_FAIXA', 'EXCED_KILO', 'DESC_FAIXA', 'DESC_ADVALOREM', 'DESC_TOTAL', 'LOCALIZACAO',
                    'VEICULO_CLASSIFICACAO', 'PERC_ACRESCIMO', 'TARIFA_ADICIONAL', 'TAXA_MINIMA_PESO'])
       with ordinality as t (c, n);
insert into dbo.tarimporta_config_campos (id_importacao, seq, nome_campo)
select 2, n, c
  from unnest(array['SIG_ORIGEM', 'SIG_DESTINO', 'TX_MINIMA', 'TX_ATE25', 'TX_26A50', 'TX_51A300', 'TX_301A500',
                    'TX_501A1000', 'TX_ACIMA_1000', 'TE001', 'TE010', 'TE020', 'TE030', 'TE050', 'TE055', 'TE070',
                    'TE071', 'TE072', 'TE080', 'TE120', 'TE130', 'TE140', 'TE150', 'TE160', 'TE180', 'TE190',
                    'TE195', 'TE200', 'TE210', 'TE220', 'TE240', 'DESC_TRANSPORTADORA', 'TAXA_COMBUSTIVEL',
                    'PESO_MINIMO'])
       with ordinality as t (c, n);
