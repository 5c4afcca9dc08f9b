-- STORED_IAE_<TABLE> of the client tariff tables of the four modes, written from the tables:
-- each takes `tipo` and one parameter per column of its table (same name and type), and gives
-- back the saved key in its RETORNA... outputs. The rules are the workers' (200_tarifa_cliente.sql).

-- Writes dbo.stored_iae_<prefixo><nivel> for the table of that level ("mod" in dbo, the others in
-- tarifario): it hands its parameters as a jsonb row to the worker and answers the worker's
-- outputs listed in `saidas` ("name type", in order).
create function tarifario.cria_stored_tarifa(prefixo text, nivel text, trabalho text, saidas text[])
returns void
language plpgsql as $$
declare
  tabela regclass := format('%I.%I', case when nivel = 'mod' then 'dbo' else 'tarifario' end, prefixo || nivel)::regclass;
  funcao text := 'stored_iae_' || prefixo || nivel;
  parametros text;
  retornos text;
  dados text;
  resposta text;
begin
  select string_agg(format(', %I %s', a.attname, format_type(a.atttypid, a.atttypmod)), '' order by a.attnum),
         string_agg(format('%L, %I', a.attname, a.attname), ', ' order by a.attnum)
    into parametros, dados
    from pg_attribute a
   where a.attrelid = tabela and a.attnum > 0 and not a.attisdropped;
  select string_agg(', inout ' || s || ' default null', ''),
         string_agg('t.' || split_part(s, ' ', 1), ', ')
    into retornos, resposta
    from unnest(cria_stored_tarifa.saidas) as s;
  execute format('create function dbo.%I(tipo varchar(1)%s%s) language sql as $f$ select %s from %s(%L, tipo, '
                 'jsonb_build_object(%s)) t $f$',
                 funcao, parametros, retornos, resposta, trabalho, prefixo, dados);

  -- The declared sizes of the text parameters, which the data layer cuts typed texts to.
  delete from dbo.procedure_param_size where proc_name = 'dbo.' || funcao;
  insert into dbo.procedure_param_size (proc_name, param_name, size)
  select 'dbo.' || funcao, a.attname, a.atttypmod - 4
    from pg_attribute a
   where a.attrelid = tabela and a.attnum > 0 and not a.attisdropped
     and a.atttypid = 'varchar'::regtype and a.atttypmod > 4
  union all values ('dbo.' || funcao, 'tipo', 1);
end;
$$;

select tarifario.cria_stored_tarifa(p, 'mod', 'tarifario.iae_modelo',
                                    array['retornasiggrupo varchar(3)', 'retornaseqmodelo integer'])
  from unnest(array['taraerea', 'tarrod', 'tarexpressa', 'tarcorreio']) as p;
select tarifario.cria_stored_tarifa(p, 'origem', 'tarifario.iae_trecho',
                                    array['retornasiggrupo varchar(3)', 'retornaseqmodelo integer',
                                          'retornasigorigem varchar(3)'])
  from unnest(array['taraerea', 'tarrod', 'tarexpressa', 'tarcorreio']) as p;
select tarifario.cria_stored_tarifa(p, 'destino', 'tarifario.iae_trecho',
                                    array['retornasiggrupo varchar(3)', 'retornaseqmodelo integer',
                                          'retornasigorigem varchar(3)', 'retornasigdestino varchar(3)'])
  from unnest(array['taraerea', 'tarrod', 'tarexpressa', 'tarcorreio']) as p;
-- The fractional tariff gives back the localization of the validity and band too.
select tarifario.cria_stored_tarifa(p, 'vigencia', 'tarifario.iae_vigencia',
                                    array['retornasiggrupo varchar(3)', 'retornaseqmodelo integer',
                                          'retornasigorigem varchar(3)', 'retornasigdestino varchar(3)',
                                          'retornavigencia date']
                                    || case when p = 'tarcorreio' then array['retornalocalizacao varchar(1)']
                                            else '{}'::text[] end)
  from unnest(array['taraerea', 'tarrod', 'tarexpressa', 'tarcorreio']) as p;
select tarifario.cria_stored_tarifa(p, 'peso', 'tarifario.iae_peso',
                                    array['retornasiggrupo varchar(3)', 'retornaseqmodelo integer',
                                          'retornasigorigem varchar(3)', 'retornasigdestino varchar(3)',
                                          'retornavigencia date', 'retornaseqpeso integer']
                                    || case when p = 'tarcorreio' then array['retornalocalizacao varchar(1)']
                                            else '{}'::text[] end)
  from unnest(array['taraerea', 'tarrod', 'tarexpressa', 'tarcorreio']) as p;
select tarifario.cria_stored_tarifa(p, 'modpesorealexcecao', 'tarifario.iae_excecao_peso_real',
                                    array['ret_sig_grupocliente varchar(3)', 'ret_mod_tarifa integer'])
  from unnest(array['taraerea', 'tarrod', 'tarexpressa', 'tarcorreio']) as p;
