-- The postal-code lookup of the address fields.

-- A name as the lookups compare it: trimmed, upper case, without accents.
create function dbo.chave_endereco(texto varchar)
returns varchar
language sql stable as $$
  select upper(public.unaccent(btrim(coalesce($1, ''))))
$$;

-- Postal-code lookup. Tipo "C": the address of the postal code `cep` (only its digits count).
-- Tipo "E": the postal code of the street `endereco` (typed with or without its street type) of
-- the city `cidade` in the state `uf`, and in the district `bairro` when one is given; letter
-- case and accents are ignored, and a street with several codes gives its lowest. Retorna "SIM"
-- when found, otherwise "NÃO" with every other output null. The city code is the registered
-- city of the locality (by its IBGE code, else by name and state), 0 when the locality has no
-- registered city; the airport code and the location ("C" capital, "I" interior) are that
-- city's.
create function dbo.stored_fk_cep(tipo varchar(1), cep varchar(8), endereco varchar(40), cidade varchar(50),
                                  uf varchar(2), bairro varchar(50),
                                  out retorna varchar(3), out retcep varchar(8), out retendereco varchar(72),
                                  out retlog_abrev varchar(6), out retuf varchar(2), out retbairro varchar(72),
                                  out retcidade varchar(72), out retcodigo integer,
                                  out retsiglaaerea varchar(3), out retlocalizacao varchar(1))
language plpgsql stable as $$
declare
  tipo_busca varchar := upper(btrim(coalesce(stored_fk_cep.tipo, '')));
  cep_busca varchar := regexp_replace(coalesce(stored_fk_cep.cep, ''), '[^0-9]', '', 'g');
  rua varchar := dbo.chave_endereco(stored_fk_cep.endereco);
  localidade varchar := dbo.chave_endereco(stored_fk_cep.cidade);
  estado varchar := upper(btrim(coalesce(stored_fk_cep.uf, '')));
  distrito varchar := dbo.chave_endereco(stored_fk_cep.bairro);
  achado record;
begin
  select l.cep, l.endereco, l.log_abrev, loc.sig_estado, l.bairro, loc.nome, c.codigo, c.sig_siglaaerea,
         c.localizacao
    into achado
    from dbo.correios_logradouro l
    join dbo.correios_localidade loc on loc.id = l.id_localidade
    left join lateral (
      select x.codigo, x.sig_siglaaerea, x.localizacao
        from dbo.cidade x
       where x.cd_ibge = loc.cd_ibge
          or (x.sig_estado = loc.sig_estado and dbo.chave_endereco(x.descricao) = dbo.chave_endereco(loc.nome))
       order by (x.cd_ibge is not distinct from loc.cd_ibge) desc, x.inativo, x.codigo
       limit 1) c on true
   where (tipo_busca = 'C' and l.cep = cep_busca)
      or (tipo_busca = 'E' and rua <> '' and loc.sig_estado = estado
          and dbo.chave_endereco(loc.nome) = localidade
          and rua in (dbo.chave_endereco(l.endereco),
                      dbo.chave_endereco(coalesce(l.log_abrev, '') || ' ' || l.endereco))
          and (distrito = '' or dbo.chave_endereco(l.bairro) = distrito))
   order by l.cep
   limit 1;

  if not found then
    retorna := 'NÃO';
    return;
  end if;
  retorna := 'SIM';
  retcep := achado.cep;
  retendereco := achado.endereco;
  retlog_abrev := achado.log_abrev;
  retuf := achado.sig_estado;
  retbairro := achado.bairro;
  retcidade := achado.nome;
  retcodigo := coalesce(achado.codigo, 0);
  retsiglaaerea := achado.sig_siglaaerea;
  retlocalizacao := achado.localizacao;
end;
$$;
