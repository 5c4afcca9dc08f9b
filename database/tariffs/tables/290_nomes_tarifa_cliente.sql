-- The names users know the client tariff tables by, and the texts of the rules a band can break.
do $$
declare
  modo record;
begin
  for modo in select * from (values ('taraerea', 'Aérea'), ('tarrod', 'Rodoviária'), ('tarexpressa', 'Expressa'),
                                    ('tarcorreio', 'Fracionada')) as m (prefixo, nome)
  loop
    execute format('comment on table tarifario.%I is %L', modo.prefixo || 'origem', 'Origem da Tarifa ' || modo.nome);
    execute format('comment on table tarifario.%I is %L', modo.prefixo || 'destino', 'Destino da Tarifa ' || modo.nome);
    execute format('comment on table tarifario.%I is %L', modo.prefixo || 'vigencia', 'Vigência da Tarifa ' || modo.nome);
    execute format('comment on table tarifario.%I is %L', modo.prefixo || 'peso', 'Faixa de Peso da Tarifa ' || modo.nome);
    execute format('comment on table tarifario.%I is %L', modo.prefixo || 'modpesorealexcecao',
                   'Exceção de Peso Real da Tarifa ' || modo.nome);
    execute format('comment on constraint faixa_peso_ordem on tarifario.%I is %L', modo.prefixo || 'peso',
                   'O Peso de da faixa não pode ser negativo nem maior que o Peso Até.');
    execute format('comment on constraint faixa_valor_fixo on tarifario.%I is %L', modo.prefixo || 'peso',
                   case modo.prefixo when 'tarexpressa' then 'O Valor Fixo da faixa deve ser S ou N.'
                                     when 'tarcorreio' then 'O Valor Fixo da faixa deve ser S, N ou X (excedente).'
                                     else 'O Valor Fixo da faixa deve ser S, N ou E (excedente).' end);
  end loop;
end;
$$;

-- The key columns, named as the screens' captions.
do $$
declare
  coluna record;
begin
  for coluna in
    select a.attrelid::regclass as tabela, a.attname, n.nome
      from pg_attribute a
      join pg_class c on c.oid = a.attrelid
      join (values ('sig_grupocliente', 'Grupo'), ('seq_modelo', 'Modelo'), ('mod_tarifa', 'Modelo'),
                   ('sig_origem', 'Origem'), ('sig_destino', 'Destino'), ('vigencia', 'Vigência'),
                   ('localizacao', 'Localização'), ('sequencia', 'Faixa'), ('uf', 'UF')) as n (coluna, nome)
        on n.coluna = a.attname
     where c.relnamespace = 'tarifario'::regnamespace and c.relkind = 'r'
       and c.relname ~ '^tar(aerea|rod|expressa|correio)(origem|destino|vigencia|peso|modpesorealexcecao)$'
  loop
    execute format('comment on column %s.%I is %L', coluna.tabela, coluna.attname, coluna.nome);
  end loop;
end;
$$;
comment on table tarifario.tarifa_vigencia_tipo is 'Tipo de Vigência da Tarifa';
