-- Lists and record procedures of the insurance and escort conditions of a surcharge set (tables
-- in 360_generalidade_seguro.sql). Every list takes the set (client group and set number) and a
-- validity id; id 0 stands for every validity of the set.

-- ---- Validities ------------------------------------------------------------------------------

-- One validity of a kind, in the kind's validity table: "I" adds the date to the set (a date
-- the kind has already is refused); "E" removes the validity of that date (a date the kind does
-- not have is refused, and so is a validity that still holds values: its values are removed
-- first, one by one, so that a date picked by mistake never takes values with it).
create function tarifario.iae_generalidade_seguro_vigencia(tabela regclass, tabela_valores regclass, nome text,
                                                           tipo varchar, vigencia date,
                                                           sig_grupocliente varchar, seq_generalidade integer)
returns void
language plpgsql as $$
declare
  grupo varchar(3) := upper(btrim(sig_grupocliente));
  id integer;
  com_valores boolean;
begin
  if vigencia is null then
    raise exception 'Informe a data da vigência.';
  end if;
  -- Validities of one set are checked and written one save at a time.
  perform 1 from dbo.generalidade g where g.sig_grupocliente = grupo and g.sequencia = seq_generalidade for update;
  if not found then
    raise exception 'Generalidade não cadastrada.';
  end if;
  execute format('select v.id_vigencia from %s v where v.sig_grupocliente = $1 and v.seq_generalidade = $2 '
                 'and v.vigencia = $3', tabela)
     into id using grupo, seq_generalidade, vigencia;
  if tipo = 'I' then
    if id is not null then
      raise exception 'Vigência % já cadastrada em %.', to_char(vigencia, 'DD/MM/YYYY'), nome;
    end if;
    execute format('insert into %s (sig_grupocliente, seq_generalidade, vigencia, usu_inclusao) '
                   'values ($1, $2, $3, left(dbo.getusuariosessao(), 10))', tabela)
      using grupo, seq_generalidade, vigencia;
  elsif tipo = 'E' then
    if id is null then
      raise exception 'Vigência % não cadastrada em %.', to_char(vigencia, 'DD/MM/YYYY'), nome;
    end if;
    execute format('select exists (select 1 from %s r where r.id_vigencia = $1)', tabela_valores)
       into com_valores using id;
    if com_valores then
      raise exception 'A vigência % de % possui valores cadastrados. Exclua os valores antes da vigência.',
                      to_char(vigencia, 'DD/MM/YYYY'), nome;
    end if;
    execute format('delete from %s where id_vigencia = $1', tabela) using id;
  else
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
end;
$$;

-- STORED_IAE_GENERALIDADESEGUROFRETEVALORVIGENCIA: a validity of the freight value ("I", "E");
-- `id_vigencia` is not read, the validity is the set's date.
create function dbo.stored_iae_generalidadesegurofretevalorvigencia(tipo varchar(1), id_vigencia integer,
                                                                    vigencia date, sig_grupocliente varchar(3),
                                                                    seq_generalidade integer)
returns void
language sql as $$
  select tarifario.iae_generalidade_seguro_vigencia('dbo.generalidade_seguro_frete_valor_vigencia',
                                                    'dbo.generalidade_seguro_frete_valor', 'Frete Valor',
                                                    $1, $3, $4, $5)
$$;

-- STORED_IAE_GENERALIDADESEGUROCARGAVALORVIGENCIA: a validity of the cargo value bands.
create function dbo.stored_iae_generalidadesegurocargavalorvigencia(tipo varchar(1), id_vigencia integer,
                                                                    vigencia date, sig_grupocliente varchar(3),
                                                                    seq_generalidade integer)
returns void
language sql as $$
  select tarifario.iae_generalidade_seguro_vigencia('dbo.generalidade_seguro_carga_valor_vigencia',
                                                    'dbo.generalidade_seguro_carga_valor', 'Carga Valor',
                                                    $1, $3, $4, $5)
$$;

-- STORED_IAE_GENERALIDADESEGUROOPEESCOLTAVIGENCIA: a validity of the escort conditions.
create function dbo.stored_iae_generalidadeseguroopeescoltavigencia(tipo varchar(1), id_vigencia integer,
                                                                    vigencia date, sig_grupocliente varchar(3),
                                                                    seq_generalidade integer)
returns void
language sql as $$
  select tarifario.iae_generalidade_seguro_vigencia('dbo.generalidade_seguro_ope_escolta_vigencia',
                                                    'dbo.generalidade_seguro_ope_escolta', 'Operações com escolta',
                                                    $1, $3, $4, $5)
$$;

-- The validities of a kind for a set, oldest first (the screens move to the last one).
create function dbo.getgeneralidadesegurofretevalorvigencia(sig_grupocliente varchar(3), seq_generalidade integer,
                                                            id_vigencia integer)
returns setof dbo.generalidade_seguro_frete_valor_vigencia
language sql stable as $$
  select v.* from dbo.generalidade_seguro_frete_valor_vigencia v
   where v.sig_grupocliente = upper($1) and v.seq_generalidade = $2 and ($3 = 0 or v.id_vigencia = $3)
   order by v.vigencia
$$;

create function dbo.getgeneralidadesegurocargavalorvigencia(sig_grupocliente varchar(3), seq_generalidade integer,
                                                            id_vigencia integer)
returns setof dbo.generalidade_seguro_carga_valor_vigencia
language sql stable as $$
  select v.* from dbo.generalidade_seguro_carga_valor_vigencia v
   where v.sig_grupocliente = upper($1) and v.seq_generalidade = $2 and ($3 = 0 or v.id_vigencia = $3)
   order by v.vigencia
$$;

create function dbo.getgeneralidadeseguroopeescoltavigencia(sig_grupocliente varchar(3), seq_generalidade integer,
                                                            id_vigencia integer)
returns setof dbo.generalidade_seguro_ope_escolta_vigencia
language sql stable as $$
  select v.* from dbo.generalidade_seguro_ope_escolta_vigencia v
   where v.sig_grupocliente = upper($1) and v.seq_generalidade = $2 and ($3 = 0 or v.id_vigencia = $3)
   order by v.vigencia
$$;

-- The validity of a kind that rows are written to: it must belong to the set named with them.
create function tarifario.exige_vigencia_seguro(tabela regclass, id_vigencia integer, grupo varchar,
                                                seq_generalidade integer)
returns void
language plpgsql as $$
declare
  achada boolean;
begin
  execute format('select exists (select 1 from %s v where v.id_vigencia = $1 and v.sig_grupocliente = $2 '
                 'and v.seq_generalidade = $3)', tabela)
     into achada using id_vigencia, grupo, seq_generalidade;
  if not achada then
    raise exception 'Selecione uma vigência cadastrada desta Generalidade.';
  end if;
end;
$$;

-- ---- Freight value ---------------------------------------------------------------------------

-- The freight-value pair of a validity (every validity of the set with id 0).
create function dbo.getgeneralidadesegurofretevalor(sig_grupocliente varchar(3), seq_generalidade integer,
                                                    id_vigencia integer)
returns table (sig_grupocliente varchar(3), seq_generalidade integer, frete_sobre_vl_merc numeric(19,4),
               limitador numeric(19,4), id_vigencia integer, dt_inclusao timestamp(0), usu_inclusao varchar(10),
               dt_alteracao timestamp(0), usu_alteracao varchar(10))
language sql stable as $$
  select f.sig_grupocliente, f.seq_generalidade, f.frete_sobre_vl_merc, f.limitador, f.id_vigencia,
         f.dt_inclusao, f.usu_inclusao, f.dt_alteracao, f.usu_alteracao
    from dbo.generalidade_seguro_frete_valor f
    join dbo.generalidade_seguro_frete_valor_vigencia v on v.id_vigencia = f.id_vigencia
   where f.sig_grupocliente = upper($1) and f.seq_generalidade = $2 and ($3 = 0 or f.id_vigencia = $3)
   order by v.vigencia
$$;

-- STORED_IAE_GENERALIDADESEGUROFRETEVALOR: a validity holds one pair. "I" writes it (a pair
-- written again replaces the values and stamps the change); "E" removes the validity's pair.
-- Both values are required and may not be negative.
create function dbo.stored_iae_generalidadesegurofretevalor(tipo varchar(1), sig_grupocliente varchar(3),
                                                            seq_generalidade integer,
                                                            frete_sobre_vl_merc numeric(19,4),
                                                            limitador numeric(19,4), id_vigencia integer)
returns void
language plpgsql as $$
declare
  grupo varchar(3) := upper(btrim(stored_iae_generalidadesegurofretevalor.sig_grupocliente));
  vigencia_id integer := stored_iae_generalidadesegurofretevalor.id_vigencia;
  frete numeric(19,4) := stored_iae_generalidadesegurofretevalor.frete_sobre_vl_merc;
  limite numeric(19,4) := stored_iae_generalidadesegurofretevalor.limitador;
  usuario varchar(10) := left(dbo.getusuariosessao(), 10);
begin
  perform tarifario.exige_vigencia_seguro('dbo.generalidade_seguro_frete_valor_vigencia', vigencia_id, grupo,
                                          stored_iae_generalidadesegurofretevalor.seq_generalidade);
  if tipo = 'I' then
    if frete is null or limite is null then
      raise exception 'Informe o Frete sobre Vl. da Mercadoria e o Limitador.';
    end if;
    if frete < 0 or limite < 0 then
      raise exception 'Os valores de Frete Valor não podem ser negativos.';
    end if;
    insert into dbo.generalidade_seguro_frete_valor as f
      (id_vigencia, sig_grupocliente, seq_generalidade, frete_sobre_vl_merc, limitador, usu_inclusao)
    values (vigencia_id, grupo, stored_iae_generalidadesegurofretevalor.seq_generalidade, frete, limite, usuario)
    on conflict on constraint generalidade_seguro_frete_valor_pkey do update
       set frete_sobre_vl_merc = excluded.frete_sobre_vl_merc, limitador = excluded.limitador,
           dt_alteracao = localtimestamp(0), usu_alteracao = usuario;
  elsif tipo = 'E' then
    delete from dbo.generalidade_seguro_frete_valor f where f.id_vigencia = vigencia_id;
    if not found then
      raise exception 'Frete Valor não cadastrado nesta vigência.';
    end if;
  else
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
end;
$$;

-- ---- Cargo value bands -----------------------------------------------------------------------

-- The cargo value bands of a validity (every validity of the set with id 0), by band start.
create function dbo.getgeneralidadesegurocargavalor(sig_grupocliente varchar(3), seq_generalidade integer,
                                                    id_vigencia integer)
returns table (sequencia integer, sig_grupocliente varchar(3), seq_generalidade integer, id_vigencia integer,
               faixa_de numeric(19,4), faixa_ate numeric(19,4), id_servico integer, is_autoriza boolean,
               dt_inclusao timestamp(0), usu_inclusao varchar(10), dt_alteracao timestamp(0),
               usu_alteracao varchar(10))
language sql stable as $$
  select c.sequencia, c.sig_grupocliente, c.seq_generalidade, c.id_vigencia, c.faixa_de, c.faixa_ate,
         c.id_servico, c.is_autoriza, c.dt_inclusao, c.usu_inclusao, c.dt_alteracao, c.usu_alteracao
    from dbo.generalidade_seguro_carga_valor c
   where c.sig_grupocliente = upper($1) and c.seq_generalidade = $2 and ($3 = 0 or c.id_vigencia = $3)
   order by c.id_vigencia, c.faixa_de, c.sequencia
$$;

-- STORED_IAE_GENERALIDADESEGUROCARGAVALOR: "I" adds a band to the validity (the band must not
-- start above its end, nor overlap another band of the validity; the service must exist); "E"
-- removes the band `sequencia` of the validity.
create function dbo.stored_iae_generalidadesegurocargavalor(tipo varchar(1), sequencia integer,
                                                            sig_grupocliente varchar(3), id_vigencia integer,
                                                            seq_generalidade integer, faixa_de numeric(19,4),
                                                            faixa_ate numeric(19,4), id_servico integer,
                                                            is_autoriza boolean)
returns void
language plpgsql as $$
declare
  grupo varchar(3) := upper(btrim(stored_iae_generalidadesegurocargavalor.sig_grupocliente));
  vigencia_id integer := stored_iae_generalidadesegurocargavalor.id_vigencia;
  de numeric(19,4) := stored_iae_generalidadesegurocargavalor.faixa_de;
  ate numeric(19,4) := stored_iae_generalidadesegurocargavalor.faixa_ate;
begin
  perform tarifario.exige_vigencia_seguro('dbo.generalidade_seguro_carga_valor_vigencia', vigencia_id, grupo,
                                          stored_iae_generalidadesegurocargavalor.seq_generalidade);
  if tipo = 'I' then
    if de is null or ate is null then
      raise exception 'Informe a Faixa De e a Faixa Ate.';
    end if;
    if de > ate then
      raise exception 'Faixa De maior que Faixa Ate.';
    end if;
    if not exists (select 1 from dbo.servico s where s.id_servico = stored_iae_generalidadesegurocargavalor.id_servico) then
      raise exception 'Serviço não cadastrado.';
    end if;
    if exists (select 1 from dbo.generalidade_seguro_carga_valor c
                where c.id_vigencia = vigencia_id and c.faixa_de <= ate and c.faixa_ate >= de) then
      raise exception 'A faixa de % a % se sobrepõe a outra faixa desta vigência.',
                      replace(to_char(de, 'FM999999999990.00'), '.', ','), replace(to_char(ate, 'FM999999999990.00'), '.', ',');
    end if;
    insert into dbo.generalidade_seguro_carga_valor
      (sig_grupocliente, seq_generalidade, id_vigencia, faixa_de, faixa_ate, id_servico, is_autoriza, usu_inclusao)
    values (grupo, stored_iae_generalidadesegurocargavalor.seq_generalidade, vigencia_id, de, ate,
            stored_iae_generalidadesegurocargavalor.id_servico,
            coalesce(stored_iae_generalidadesegurocargavalor.is_autoriza, false), left(dbo.getusuariosessao(), 10));
  elsif tipo = 'E' then
    delete from dbo.generalidade_seguro_carga_valor c
     where c.sequencia = stored_iae_generalidadesegurocargavalor.sequencia and c.id_vigencia = vigencia_id;
    if not found then
      raise exception 'Selecione a faixa de Carga Valor a excluir.';
    end if;
  else
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
end;
$$;

-- ---- Escort conditions -----------------------------------------------------------------------

-- The urban-escort profiles (id 0: every profile), by description.
create function dbo.getgeneralidadeseguroopeescoltaurbana(id_escolta_urbana integer)
returns setof dbo.generalidade_seguro_ope_escolta_urbana
language sql stable as $$
  select u.* from dbo.generalidade_seguro_ope_escolta_urbana u
   where $1 = 0 or u.id_escolta_urbana = $1
   order by u.ds_escolta_urbana, u.id_escolta_urbana
$$;

-- The escort conditions of a validity (every validity of the set with id 0).
create function dbo.getgeneralidadeseguroopeescolta(sig_grupocliente varchar(3), seq_generalidade integer,
                                                    id_vigencia integer)
returns table (sequencia integer, sig_grupocliente varchar(3), seq_generalidade integer, id_vigencia integer,
               id_escolta_urbana integer, ds_escolta_urbana varchar(60), vl_superior numeric(19,4),
               vl_minimo numeric(19,4), km_acima integer, vl_km_acima numeric(19,4), coleta_rateio boolean,
               entrega_rateio boolean, dt_inclusao timestamp(0), usu_inclusao varchar(10),
               dt_alteracao timestamp(0), usu_alteracao varchar(10))
language sql stable as $$
  select e.sequencia, e.sig_grupocliente, e.seq_generalidade, e.id_vigencia, e.id_escolta_urbana,
         u.ds_escolta_urbana, e.vl_superior, e.vl_minimo, e.km_acima, e.vl_km_acima, e.coleta_rateio,
         e.entrega_rateio, e.dt_inclusao, e.usu_inclusao, e.dt_alteracao, e.usu_alteracao
    from dbo.generalidade_seguro_ope_escolta e
    join dbo.generalidade_seguro_ope_escolta_urbana u on u.id_escolta_urbana = e.id_escolta_urbana
   where e.sig_grupocliente = upper($1) and e.seq_generalidade = $2 and ($3 = 0 or e.id_vigencia = $3)
   order by e.id_vigencia, e.vl_superior, e.sequencia
$$;

-- STORED_IAE_GENERALIDADESEGUROOPEESCOLTA: "I" adds an escort condition to the validity (values
-- not negative, an existing profile); "E" removes the condition `sequencia` of the validity.
create function dbo.stored_iae_generalidadeseguroopeescolta(tipo varchar(1), sequencia integer,
                                                            sig_grupocliente varchar(3), seq_generalidade integer,
                                                            id_vigencia integer, id_escolta_urbana integer,
                                                            vl_superior numeric(19,4), vl_minimo numeric(19,4),
                                                            km_acima integer, vl_km_acima numeric(19,4),
                                                            coleta_rateio boolean, entrega_rateio boolean)
returns void
language plpgsql as $$
declare
  grupo varchar(3) := upper(btrim(stored_iae_generalidadeseguroopeescolta.sig_grupocliente));
  vigencia_id integer := stored_iae_generalidadeseguroopeescolta.id_vigencia;
begin
  perform tarifario.exige_vigencia_seguro('dbo.generalidade_seguro_ope_escolta_vigencia', vigencia_id, grupo,
                                          stored_iae_generalidadeseguroopeescolta.seq_generalidade);
  if tipo = 'I' then
    if stored_iae_generalidadeseguroopeescolta.vl_superior is null
       or stored_iae_generalidadeseguroopeescolta.vl_minimo is null
       or stored_iae_generalidadeseguroopeescolta.km_acima is null
       or stored_iae_generalidadeseguroopeescolta.vl_km_acima is null then
      raise exception 'Informe Vl. Superior, Vl. Mínimo, Km Acima e Vl.Km Acima.';
    end if;
    if least(stored_iae_generalidadeseguroopeescolta.vl_superior, stored_iae_generalidadeseguroopeescolta.vl_minimo,
             stored_iae_generalidadeseguroopeescolta.km_acima, stored_iae_generalidadeseguroopeescolta.vl_km_acima) < 0 then
      raise exception 'Os valores de Operações com escolta não podem ser negativos.';
    end if;
    if not exists (select 1 from dbo.generalidade_seguro_ope_escolta_urbana u
                    where u.id_escolta_urbana = stored_iae_generalidadeseguroopeescolta.id_escolta_urbana) then
      raise exception 'Escolta Urbana não cadastrada.';
    end if;
    insert into dbo.generalidade_seguro_ope_escolta
      (sig_grupocliente, seq_generalidade, id_vigencia, id_escolta_urbana, vl_superior, vl_minimo, km_acima,
       vl_km_acima, coleta_rateio, entrega_rateio, usu_inclusao)
    values (grupo, stored_iae_generalidadeseguroopeescolta.seq_generalidade, vigencia_id,
            stored_iae_generalidadeseguroopeescolta.id_escolta_urbana, stored_iae_generalidadeseguroopeescolta.vl_superior,
            stored_iae_generalidadeseguroopeescolta.vl_minimo, stored_iae_generalidadeseguroopeescolta.km_acima,
            stored_iae_generalidadeseguroopeescolta.vl_km_acima,
            coalesce(stored_iae_generalidadeseguroopeescolta.coleta_rateio, false),
            coalesce(stored_iae_generalidadeseguroopeescolta.entrega_rateio, false), left(dbo.getusuariosessao(), 10));
  elsif tipo = 'E' then
    delete from dbo.generalidade_seguro_ope_escolta e
     where e.sequencia = stored_iae_generalidadeseguroopeescolta.sequencia and e.id_vigencia = vigencia_id;
    if not found then
      raise exception 'Selecione a condição de Operações com escolta a excluir.';
    end if;
  else
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
end;
$$;

-- ---- Services offered to the cargo value bands ------------------------------------------------

-- The CNPJ that stands for a client group: the first client invoiced with the group; empty when
-- the group lists no client.
create function dbo.getcnpjgrupocliente(sigla varchar(3))
returns varchar(14)
language sql stable as $$
  select coalesce((select m.codigo_cnpj_cpf from dbo.grupocliente_cliente m
                    where m.sig_grupocliente = upper($1)
                    order by m.codigo_cnpj_cpf limit 1), '')
$$;

-- The active services a client ships with, written "id - description" (`ds_servico_custom`);
-- none for an empty CNPJ (a group that lists no client, such as the standard group: its screen
-- finds services through the service lookup instead of listing them all).
create function dbo.gettransportadoraservico(cd_cnpj_cpf varchar(14))
returns table (id_servico integer, ds_servico varchar(255), ds_servico_custom text)
language sql stable as $$
  select s.id_servico, s.ds_servico, s.id_servico || ' - ' || s.ds_servico
    from dbo.servico s
   where not s.inativo and s.cd_cnpj_cpf = nullif(btrim($1), '')
   order by s.id_servico
$$;
