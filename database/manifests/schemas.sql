-- The financial catalog, read by the fleet and manifest screens.
create schema if not exists contfin;
