-- Record procedures of the cities and of their road distances from other competent airport
-- codes, and the kilometre-base rule.

create function dbo.stored_iae_cidade(
  tipo varchar(1), codigo integer, descricao varchar(50), sig_estado varchar(2), comissao varchar(1),
  sig_agente varchar(3), sig_pais varchar(3), sig_siglaaerea varchar(3), sig_siglaaereaaux varchar(3),
  localizacao varchar(1), redespacho varchar(1), idiss integer, inout retornacod integer,
  cep_ini varchar(8), cep_fim varchar(8), km_base integer, km_base_aux integer, inativo boolean,
  trecho_fluvial_sig_siglaaerea boolean, trecho_fluvial_sig_siglaaereaaux boolean, cd_ibge integer)
language plpgsql as $$
declare
  linha dbo.cidade;
begin
  retornacod := stored_iae_cidade.codigo;
  if stored_iae_cidade.tipo = 'E' then
    delete from dbo.cidade c where c.codigo = stored_iae_cidade.codigo;
    if not found then
      raise exception 'Cidade % não cadastrada.', stored_iae_cidade.codigo;
    end if;
    return;
  end if;

  linha.descricao := upper(btrim(stored_iae_cidade.descricao));
  linha.sig_estado := upper(btrim(stored_iae_cidade.sig_estado));
  linha.sig_pais := upper(btrim(stored_iae_cidade.sig_pais));
  linha.comissao := coalesce(nullif(upper(btrim(stored_iae_cidade.comissao)), ''), 'N');
  linha.sig_agente := nullif(upper(btrim(stored_iae_cidade.sig_agente)), '');
  linha.sig_siglaaerea := nullif(upper(btrim(stored_iae_cidade.sig_siglaaerea)), '');
  linha.sig_siglaaereaaux := nullif(upper(btrim(stored_iae_cidade.sig_siglaaereaaux)), '');
  linha.localizacao := nullif(upper(btrim(stored_iae_cidade.localizacao)), '');
  linha.redespacho := coalesce(nullif(upper(btrim(stored_iae_cidade.redespacho)), ''), 'N');
  linha.idiss := stored_iae_cidade.idiss;
  linha.cep_ini := nullif(btrim(stored_iae_cidade.cep_ini), '');
  linha.cep_fim := nullif(btrim(stored_iae_cidade.cep_fim), '');
  linha.km_base := stored_iae_cidade.km_base;
  linha.km_base_aux := stored_iae_cidade.km_base_aux;
  linha.inativo := coalesce(stored_iae_cidade.inativo, false);
  linha.trecho_fluvial_sig_siglaaerea := coalesce(stored_iae_cidade.trecho_fluvial_sig_siglaaerea, false);
  linha.trecho_fluvial_sig_siglaaereaaux := coalesce(stored_iae_cidade.trecho_fluvial_sig_siglaaereaaux, false);
  linha.cd_ibge := stored_iae_cidade.cd_ibge;
  linha.usuario_alteracao := left(dbo.getusuariosessao(), 15);
  linha.dt_alteracao := localtimestamp;

  if coalesce(linha.descricao, '') = '' or coalesce(linha.sig_estado, '') = ''
     or coalesce(linha.sig_pais, '') = '' or linha.sig_siglaaerea is null then
    raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
  end if;
  if not exists (select 1 from dbo.estado e where e.sigla = linha.sig_estado) then
    raise exception 'Sigla do Estado não Existe.';
  end if;
  if not exists (select 1 from dbo.pais p where upper(p.sigla) = linha.sig_pais) then
    raise exception 'Sigla do País não Existe.';
  end if;
  if not exists (select 1 from dbo.siglaaerea s where s.sigla = linha.sig_siglaaerea)
     or (linha.sig_siglaaereaaux is not null
         and not exists (select 1 from dbo.siglaaerea s where s.sigla = linha.sig_siglaaereaaux)) then
    raise exception 'Sigla Aérea não Existe.';
  end if;
  if linha.sig_agente is not null
     and not exists (select 1 from dbo.agente a where upper(a.sigla) = linha.sig_agente) then
    raise exception 'Sigla do Agente não Existe.';
  end if;

  if stored_iae_cidade.tipo = 'I' then
    insert into dbo.cidade as c (descricao, sig_estado, sig_pais, comissao, sig_agente, sig_siglaaerea,
                                 km_base, trecho_fluvial_sig_siglaaerea, sig_siglaaereaaux, km_base_aux,
                                 trecho_fluvial_sig_siglaaereaaux, localizacao, redespacho, idiss, cep_ini,
                                 cep_fim, cd_ibge, inativo, usuario_alteracao, dt_alteracao)
    values (linha.descricao, linha.sig_estado, linha.sig_pais, linha.comissao, linha.sig_agente,
            linha.sig_siglaaerea, linha.km_base, linha.trecho_fluvial_sig_siglaaerea, linha.sig_siglaaereaaux,
            linha.km_base_aux, linha.trecho_fluvial_sig_siglaaereaaux, linha.localizacao, linha.redespacho,
            linha.idiss, linha.cep_ini, linha.cep_fim, linha.cd_ibge, linha.inativo, linha.usuario_alteracao,
            linha.dt_alteracao)
    returning c.codigo into retornacod;
  elsif stored_iae_cidade.tipo = 'A' then
    update dbo.cidade c
       set descricao = linha.descricao, sig_estado = linha.sig_estado, sig_pais = linha.sig_pais,
           comissao = linha.comissao, sig_agente = linha.sig_agente, sig_siglaaerea = linha.sig_siglaaerea,
           km_base = linha.km_base, trecho_fluvial_sig_siglaaerea = linha.trecho_fluvial_sig_siglaaerea,
           sig_siglaaereaaux = linha.sig_siglaaereaaux, km_base_aux = linha.km_base_aux,
           trecho_fluvial_sig_siglaaereaaux = linha.trecho_fluvial_sig_siglaaereaaux,
           localizacao = linha.localizacao, redespacho = linha.redespacho, idiss = linha.idiss,
           cep_ini = linha.cep_ini, cep_fim = linha.cep_fim, cd_ibge = linha.cd_ibge,
           inativo = linha.inativo, usuario_alteracao = linha.usuario_alteracao,
           dt_alteracao = linha.dt_alteracao
     where c.codigo = stored_iae_cidade.codigo;
    if not found then
      raise exception 'Cidade % não cadastrada.', stored_iae_cidade.codigo;
    end if;
  else
    raise exception 'Tipo de operação inválido: %.', stored_iae_cidade.tipo;
  end if;
end;
$$;

-- Road distance from a competent airport code to the city: "I" adds it (or replaces the
-- distance already kept for that airport code), "E" removes it.
create function dbo.stored_iae_cidade_competencia_km(tipo varchar(1), cod_cidade integer,
                                                     sig_competencia varchar(3), km_rodado integer,
                                                     dt_inclusao timestamp, usua_inclusao varchar(15),
                                                     trecho_fluvial boolean)
returns void
language plpgsql as $$
declare
  competencia varchar(3) := upper(btrim(stored_iae_cidade_competencia_km.sig_competencia));
begin
  if stored_iae_cidade_competencia_km.tipo = 'E' then
    delete from dbo.cidade_competencia_km k
     where k.cod_cidade = stored_iae_cidade_competencia_km.cod_cidade and k.sig_competencia = competencia;
    if not found then
      raise exception 'KM da Sigla Aérea % não cadastrado para esta cidade.', competencia;
    end if;
  elsif stored_iae_cidade_competencia_km.tipo = 'I' then
    if coalesce(competencia, '') = '' or stored_iae_cidade_competencia_km.km_rodado is null then
      raise exception 'Os campos de Sigla Aérea e KM são obrigatórios';
    end if;
    if not exists (select 1 from dbo.siglaaerea s where s.sigla = competencia) then
      raise exception 'Sigla Aérea não Existe.';
    end if;
    insert into dbo.cidade_competencia_km as k (cod_cidade, sig_competencia, km_rodado, trecho_fluvial,
                                                dt_inclusao, usua_inclusao)
    values (stored_iae_cidade_competencia_km.cod_cidade, competencia,
            stored_iae_cidade_competencia_km.km_rodado, stored_iae_cidade_competencia_km.trecho_fluvial,
            coalesce(stored_iae_cidade_competencia_km.dt_inclusao, localtimestamp),
            dbo.usuario_carimbo(stored_iae_cidade_competencia_km.usua_inclusao))
    on conflict on constraint cidade_competencia_km_pkey do update
       set km_rodado = excluded.km_rodado, trecho_fluvial = excluded.trecho_fluvial,
           dt_inclusao = excluded.dt_inclusao, usua_inclusao = excluded.usua_inclusao;
  else
    raise exception 'Tipo de operação inválido: %.', stored_iae_cidade_competencia_km.tipo;
  end if;
end;
$$;

-- Whether a city served by that airport code must keep its road distance from it: every city
-- but the one the airport code lies in, while the airport code is active.
create function dbo.exigekmbase(codigo integer, sigaerea varchar)
returns boolean
language plpgsql stable as $$
declare
  exige boolean;
begin
  select s.cod_cidade <> exigekmbase.codigo and not s.tp_inativo into exige
    from dbo.siglaaerea s
   where s.sigla = upper(btrim(exigekmbase.sigaerea));
  return coalesce(exige, false);
end;
$$;
